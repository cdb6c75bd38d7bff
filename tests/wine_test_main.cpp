// The main of the GoogleTest programs that run under Wine.
//
// GoogleTest starts a thread of its own the first time a thread touches one of its thread-locals
// (every SCOPED_TRACE does): a watcher that tidies up after that thread. When a test program ends
// while such a thread is still being started, Wine 8 kills it before the thread is set up, its
// signal handler finds no thread block, and the whole process dies of a segmentation fault after
// "[  PASSED  ]" (seen in a core: the new thread inside its first server call, the signal handler
// crashing in NtCurrentTeb). Rare, and not seen with this main (the counts: docs/figures.md).
// So the program ends only once every thread of it has come through its start, which is when
// its thread-attach callbacks run.
#include <windows.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <tlhelp32.h>

#include "driver/wait.h"
#include "toolkit/handle.h"

namespace {

const int maxThreads = 4096;
volatile DWORD startedThreads[maxThreads];  // ids of the threads that have started and not ended
volatile LONG startedCount;                 // entries used, freed ones included

void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  DWORD self = GetCurrentThreadId();
  if (reason == DLL_THREAD_ATTACH) {
    LONG index = InterlockedIncrement(&startedCount) - 1;
    if (index < maxThreads) startedThreads[index] = self;
  } else if (reason == DLL_THREAD_DETACH) {
    // A later thread may get the same id.
    for (LONG i = 0; i < startedCount && i < maxThreads; i++)
      if (startedThreads[i] == self) startedThreads[i] = 0;
  }
}

bool HasStarted(DWORD thread) {
  for (LONG i = 0; i < startedCount && i < maxThreads; i++)
    if (startedThreads[i] == thread) return true;
  return false;
}

// False while some other thread of this process has not yet run its thread-attach callbacks.
bool EveryThreadStarted() {
  TkFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return true;
  bool started = true;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more && started;
       more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId() &&
        entry.th32ThreadID != GetCurrentThreadId() && !HasStarted(entry.th32ThreadID))
      started = false;
  }
  return started;
}

}  // namespace

// Run by the loader in every new thread before its start routine, and when a thread ends.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK ordalixThreadEvent =
    OnThreadEvent;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
  if (!PollUntil(10000, EveryThreadStarted, 1)) {
    fprintf(stderr, "A thread of the test program was still starting after 10 s.\n");
    return 1;
  }
  return result;
}
