#include <vector>

#include "toolkit/handle.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

// Handles of every thread made here; closed at shut-down, never earlier, so a number the program
// keeps stays valid for the whole run.
static std::vector<TkHandle> threadHandles;

HANDLE TkCreateThread(TkThreadProc proc, void* argument) {
  HANDLE thread = CreateThread(nullptr, 0, proc, argument, 0, nullptr);
  if (thread) threadHandles.emplace_back(thread);
  return thread;
}

bool TkThreadRunning(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

void TkWaitThread(HANDLE thread) { WaitForSingleObject(thread, INFINITE); }

void TkShutDownThreads() { threadHandles.clear(); }
