// The one way the driver, the tests, the benches and the tools wait for something: look again and
// again, on the one clock (clock.h), until it has come or the time is up. A wait's bound only
// catches a hang; nothing is measured by it.
#pragma once
#include <windows.h>

#include "driver/clock.h"  // NowMs

// How long a wait sleeps between two looks: 20 ms unless set. The bench looks every millisecond.
DWORD PollInterval();
void SetPollInterval(DWORD ms);

// Asks probe() every intervalMs until it gives something (a value that is true), at most timeoutMs
// (0: once); returns what it gave last.
template <class Probe>
auto PollUntil(DWORD timeoutMs, Probe probe, DWORD intervalMs = PollInterval())
    -> decltype(probe()) {
  const double start = NowMs();
  for (;;) {
    auto found = probe();
    if (found || NowMs() - start >= timeoutMs) return found;
    Sleep(intervalMs);
  }
}

// The absence checks: something that must not happen ("no second box appears", "the question
// stays open") cannot be waited for, because when all is well it never comes. So the state is
// watched for this long, the one time a test gives a fault to show itself: a box or a window
// that the program opens at an event shows within some tens of milliseconds here. On a busy
// machine a late one may come after the check; a check too short lets a fault pass, it never
// fails a sound program, so it can stay short.
const DWORD absenceCheckMs = 300;

// True when state() held at every look, every intervalMs for forMs; false at the first look at
// which it did not.
template <class State>
bool HoldsFor(DWORD forMs, State state, DWORD intervalMs = PollInterval()) {
  const double start = NowMs();
  for (;;) {
    if (!state()) return false;
    if (NowMs() - start >= forMs) return true;
    Sleep(intervalMs);
  }
}

// Calls watch() every intervalMs while the process runs, until it has ended or timeoutMs has
// passed. True when it has ended; false on time-out, or when the handle cannot be waited on.
template <class Watch>
bool WatchUntilExit(HANDLE process, DWORD timeoutMs, Watch watch,
                    DWORD intervalMs = PollInterval()) {
  const double start = NowMs();
  for (;;) {
    DWORD waited = WaitForSingleObject(process, intervalMs);
    if (waited != WAIT_TIMEOUT) return waited == WAIT_OBJECT_0;
    if (NowMs() - start >= timeoutMs) return false;
    watch();
  }
}
