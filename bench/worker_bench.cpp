// The worker with real child processes (sleeper.exe holding for 1000 ms, as a helper holds its
// block): how long the start phase takes for a plan of 16, how soon after the last helper has
// ended the worker is done, how much processor time its wait phase uses, and how long a StopWorker
// during the wait takes.
//   worker_bench.exe [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "driver/driver.h"  // BuildTreePath
#include "frontend/ordalix.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

// This program's ports (frontend/ports.h): 64 units of memory give a plan of sixteen helpers,
// each a sleeper.exe of 1000 ms.
MEMORYSTATUSEX QueryMemory() {
  MEMORYSTATUSEX status = ReadMemoryStatus();
  status.ullTotalPhys = uint64_t(64) << 27;
  return status;
}

HANDLE StartHelper(const char*) {
  static const std::wstring sleeper = BuildTreePath(ORDALIX_SLEEPER);
  return StartHelperProgram(sleeper, "1000");
}

static void ResetSlots() {
  for (HANDLE& slot : helperSlot) {
    TkHandle ended(slot);  // the bench's now, closed here
    slot = 0;
  }
  workerDone = 0;
}

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 5;
  std::vector<double> startPhase, doneAfterLastExit, waitCpuShare, stopTook;
  for (int run = 0; run < runs; run++) {
    ResetSlots();
    double started = NowMs();
    HANDLE thread = StartWorker();
    while (!helperSlot[16]) Sleep(0);
    startPhase.push_back(NowMs() - started);
    FILETIME created, exited, kernel, user, lastExit = {};
    // The main thread only waits meanwhile, so the process's processor time is the worker's
    // (Wine keeps no times for a thread other than the calling one).
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    double cpuBefore = FileTimeMs(kernel) + FileTimeMs(user), wallBefore = NowMs();
    TkWaitThread(thread);
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    waitCpuShare.push_back((FileTimeMs(kernel) + FileTimeMs(user) - cpuBefore) /
                           (NowMs() - wallBefore));
    for (int slot = 1; slot <= 16; slot++) {
      GetProcessTimes(helperSlot[slot], &created, &exited, &kernel, &user);
      if (FileTimeMs(exited) > FileTimeMs(lastExit)) lastExit = exited;
    }
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    doneAfterLastExit.push_back(FileTimeMs(exited) - FileTimeMs(lastExit));

    ResetSlots();
    thread = StartWorker();
    while (!helperSlot[16]) Sleep(0);
    Sleep(300);
    double stopping = NowMs();
    StopWorker(thread);
    stopTook.push_back(NowMs() - stopping);
    EndAllHelpers();
    for (int slot = 1; slot <= 16; slot++) WaitForSingleObject(helperSlot[slot], 5000);
  }
  printf("runs: %d (16 helpers of 1000 ms each)\n", runs);
  printf("start phase, 16 starts: %.1f ms median\n", Median(startPhase));
  printf("worker ended after the last helper: %.1f ms median\n", Median(doneAfterLastExit));
  printf(
      "processor time during the wait phase: %.0f %% of one processor, median (polls without "
      "pause)\n",
      100 * Median(waitCpuShare));
  printf("StopWorker during the wait: %.2f ms median\n", Median(stopTook));
  return 0;
}
