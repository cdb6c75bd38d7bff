// A close event from another program while the real helper runs.
#include <gtest/gtest.h>
#include <stdio.h>

#include "driver/driver.h"
#include "testbuild/test_environment.h"
#include "tests/support/leftovers.h"
#include "tests/support/step_timeout.h"

// Another program closes the dialog while the real Vesk.exe "/128" runs: the program ends at
// once, without waiting for the helper, and the helper ends by itself.
TEST(FaultDrills, CloseEventFromAnotherProgramLeavesTheHelperToItsEnd) {
  CleaningRun run;
  ASSERT_TRUE(StartRun(run, StageFolder(L"drill_close", true),
                       {{testTotalPhysVariable, "134217728"}}, stepTimeoutMs));
  ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 1, stepTimeoutMs));
  // Held, the helper cannot end before the program, however late the program ends: one that
  // waited for it would not end at all, one that ended it leaves it killed.
  EXPECT_GT(HoldProcess(run.helpers[0], true), 0);
  double closed = NowMs();
  PostMessageW(run.dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  double programEnded = NowMs();
  EXPECT_EQ(ExitCodeOf(run.helpers[0], 0), STILL_ACTIVE) << "the helper was ended with the program";
  HoldProcess(run.helpers[0], false);
  EXPECT_EQ(ExitCodeOf(run.helpers[0], stepTimeoutMs), 0u) << "the helper did not end by itself";
  printf("close event: program ended after %.1f ms\n", programEnded - closed);
  ExpectNothingOfOursRuns();
}
