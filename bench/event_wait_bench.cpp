// The event loop's timing under this system: how long an idle wait takes, how soon a run's end
// is noticed by a loop of 10-ms waits, and what one handled message costs.
//   event_wait_bench.exe [ROUNDS]
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "bench/figures.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

// FinishLater writes doneAt before it sets done, so once the loop in main sees done nonzero,
// doneAt holds that round's finishing time.
static volatile LONG done;
static volatile double doneAt;

// The parameter is the delay itself cast to a pointer, not an address.
static DWORD WINAPI FinishLater(void* delayMs) {
  Sleep((DWORD)(INT_PTR)delayMs);
  doneAt = NowMs();
  InterlockedExchange(&done, 1);
  return 0;
}

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 100;
  TkSetUp();
  TkOpenWindow(0, 0, 0, 200, 100, "bench", TkWindowBorderless, 0);
  // Takes what opening the window left queued, so that it does not cut the idle waits below short.
  while (TkWaitEvent(0) != TkNoEvent) {
  }

  double idleSum = 0, idleMax = 0;
  for (int i = 0; i < rounds; i++) {
    double start = NowMs();
    TkWaitEvent(10);
    double took = NowMs() - start;
    idleSum += took;
    idleMax = std::max(idleMax, took);
  }
  printf("idle wait (10 ms):          mean %6.2f ms, max %6.2f ms\n", idleSum / rounds, idleMax);

  double lateSum = 0, lateMax = 0;
  for (int i = 0; i < rounds; i++) {
    done = 0;
    // Delays run from 0 to 22 ms, so the end falls at varying points of a 10-ms wait: round 30
    // sleeps 7 ms, round 38 sleeps 15.
    TkHandle thread(CreateThread(0, 0, FinishLater, (void*)(INT_PTR)(i % 23), 0, 0));
    for (;;) {
      TkWaitEvent(10);
      if (done) break;
    }
    double late = NowMs() - doneAt;
    lateSum += late;
    lateMax = std::max(lateMax, late);
    WaitForSingleObject(thread, INFINITE);
  }
  printf("end of run noticed after:   mean %6.2f ms, max %6.2f ms\n", lateSum / rounds, lateMax);

  const int messages = 1000;
  HWND window = TkWindowHandle(0);
  // All are queued before the clock starts, which keeps the posting out of the measured time.
  for (int i = 0; i < messages; i++) PostMessageA(window, WM_NULL, 0, 0);
  double start = NowMs();
  int handled = 0;
  while (handled < messages && TkWaitEvent(10) != TkNoEvent) handled++;
  printf("one pass with a message:    mean %6.3f ms (%d messages)\n", (NowMs() - start) / messages,
         handled);
  TkShutDown();
  return 0;
}
