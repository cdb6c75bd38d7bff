#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// Set by StopWorker; the worker looks at it before every start and every poll, so it never holds
// anything the main thread needs when it is asked to stop (no TerminateThread).
static volatile LONG stopRequested;

DWORD WINAPI RunWorker(void*) {
  CleaningPlan plan = CleaningPlanFor(SizeUnitsFromMemory());
  for (int run = 0; run < plan.runCount; run++) {
    if (stopRequested) return 0;
    helperSlot[run + 1] = StartHelper(plan.parameters[run]);
  }
  // Polls without a pause, by design: the worker has nothing else to do.
  for (int slot = 1; slot <= helperSlotCount; slot++) {
    if (!helperSlot[slot]) continue;
    while (IsHelperRunning(helperSlot[slot])) {
      if (stopRequested) return 0;
    }
  }
  if (stopRequested) return 0;
  InterlockedExchange(&workerDone, 1);
  return 0;
}

HANDLE StartWorker() {
  InterlockedExchange(&stopRequested, 0);
  // A program ended from outside (TerminateProcess, the end of the session) runs none of its own
  // code, so the helpers it had started would run on, or stay suspended for good if it was ended
  // inside a CreateProcess: tied to the program, they end with it. Where Windows does not allow
  // it, they run as before.
  TkTieProgramsToThisOne();
  return TkCreateThread(RunWorker, nullptr);
}

void StopWorker(HANDLE thread) {
  if (!thread || !TkThreadRunning(thread)) return;
  InterlockedExchange(&stopRequested, 1);
  TkWaitThread(thread);
}

void EndAllHelpers() {
  for (int slot = 1; slot <= helperSlotCount; slot++) {
    if (helperSlot[slot]) TkKillProgram(helperSlot[slot], 0xFFFFFFFF);
  }
}

bool IsHelperRunning(HANDLE helper) { return TkProgramRunning(helper); }

void LetHelpersOutlive() { TkLetProgramsOutlive(); }

int HelpersStarted() {
  int started = 0;
  for (int slot = 1; slot <= helperSlotCount; slot++) {
    if (helperSlot[slot]) started++;
  }
  return started;
}
