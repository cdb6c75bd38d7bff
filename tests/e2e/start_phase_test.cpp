// The start phase, while the worker starts helpers: a cancel, close events and a hard end from
// outside timed across it. No helper is started behind the ending and left running, none that
// was started is left suspended, and each either runs to its own end or ends with the program.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/leftovers.h"
#include "tests/support/reported_run.h"
#include "tests/support/step_timeout.h"

// "Abbrechen" and Yes while the worker is still starting helpers, each start slowed to 200 ms:
// the worker is stopped before the helpers are ended, so that none is started behind the ending
// and left running after the program.
TEST(FaultDrills, CancelInTheStartPhaseLeavesNoHelperRunning) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"drill_cancel_starts",
                               {{testTotalPhysVariable, sixteenHelpers},
                                {testStartMsVariable, "200"},
                                {standInSleepMsVariable, "60000"}},
                               &report));
  ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 2, stepTimeoutMs));
  ExpectCancelEndsEverything(run);
  size_t starts = StartsBegun(report);
  EXPECT_GE(starts, 2u);
  EXPECT_LT(starts, 16u) << "the cancel came after the start phase";
}

// Close events timed across the start phase of sixteen helpers: the program ends at once, and
// each helper it started runs to its own end with exit code 0; none is left that never ends.
TEST(FaultDrills, CloseEventInTheStartPhaseLeavesEveryHelperToItsEnd) {
  double longestMs = 0;
  int closesInTheStartPhase = 0;
  for (DWORD offsetMs : {0, 40, 80, 120, 160, 200}) {
    SCOPED_TRACE("WM_CLOSE " + std::to_string(offsetMs) + " ms after the dialog showed");
    CleaningRun run;
    std::wstring report;
    ASSERT_TRUE(StartReportedRun(
        run, L"drill_close_starts",
        {{testTotalPhysVariable, sixteenHelpers}, {standInSleepMsVariable, "400"}}, &report));
    ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs));
    Sleep(offsetMs);  // the time is the case: where in the start phase the close event comes
    double closed = NowMs(), ended = 0;
    PostMessageW(run.dialog, WM_CLOSE, 0, 0);
    // Each helper is opened while it runs, until the program and every helper have gone. A
    // helper just made is listed only once its image is known, maybe after the program's end:
    // the watch goes on until it has seen as many helpers as the report names starts.
    std::vector<DWORD> seen;
    size_t starts = 0;
    PollUntil(
        stepTimeoutMs,
        [&] {
          std::vector<DWORD> running = ProcessIdsNamed(helperFileWide);
          for (DWORD pid : running) {
            if (std::find(seen.begin(), seen.end(), pid) != seen.end()) continue;
            seen.push_back(pid);
            run.helpers.push_back(OpenForExitCode(pid));
          }
          if (!ended && WaitForSingleObject(run.app.process, 0) == WAIT_OBJECT_0) ended = NowMs();
          if (ended) starts = StartsBegun(report);
          return ended && running.empty() && seen.size() >= starts;
        },
        2);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(WaitForExit(run.app, 0), 0u);
    longestMs = std::max(longestMs, ended - closed);
    if (starts < 16) closesInTheStartPhase++;
    EXPECT_EQ(run.helpers.size(), starts) << "each start begun made one helper";
    for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), 0u) << "not by itself";
    ExpectNothingOfOursRuns(0);
    printf("close %3lu ms after the dialog: %2zu of 16 starts begun, program ended after %.1f ms\n",
           offsetMs, starts, ended - closed);
  }
  EXPECT_GT(closesInTheStartPhase, 0) << "no close came in the start phase";
  printf("longest from the close to the program's end: %.1f ms\n", longestMs);
}

namespace {

// Ends the program from outside, as Windows or another program may, while it starts sixteen
// helpers that would each run a minute: as soon as the report shows start `start` begun, that
// is while the worker waits the 150 ms before it (ORDALIX_TEST_START_MS), with start - 1
// helpers running. Not inside a CreateProcess: Wine then can leave the helper it was creating as
// a host process that never becomes a Windows process, which no job reaches (on Windows the job
// has it from its creation), and which holds the test's output open.
struct HardEnd {
  size_t starts = 0;       // helper starts begun, from the report
  size_t helpersSeen = 0;  // Vesk.exe processes seen right after the end
};

HardEnd EndHardAtStart(const wchar_t* name, size_t start) {
  HardEnd end;
  CleaningRun run;
  std::wstring report;
  if (!StartReportedRun(run, name,
                        {{testTotalPhysVariable, sixteenHelpers},
                         {testStartMsVariable, "150"},
                         {standInSleepMsVariable, "60000"}},
                        &report))
    return end;
  PollUntil(3 * stepTimeoutMs, [&] { return StartsBegun(report) >= start; }, 1);
  TerminateProcess(run.app.process, 1);
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 1u);
  end.helpersSeen = ProcessIdsNamed(helperFileWide).size();
  end.starts = StartsBegun(report);
  ExpectNothingOfOursRuns(stepTimeoutMs);  // before the run's holder ends what is left
  return end;
}

}  // namespace

// TerminateProcess on the program at twelve points of the start phase: every helper it had
// started ends with it. Without the job, every one of them ran on.
TEST(FaultDrills, HardEndInTheStartPhaseLeavesNoHelper) {
  for (size_t start : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE("ended at start " + std::to_string(start));
    HardEnd end = EndHardAtStart(L"drill_hard_end", start);
    if (HasFatalFailure()) return;
    printf("ended at start %2zu (%2zu begun): %2zu helpers then running\n", start, end.starts,
           end.helpersSeen);
  }
}
