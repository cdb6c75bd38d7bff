// Impatient clicks on "Abbrechen" with the real mouse.
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/stand_in_runs.h"
#include "tests/support/step_timeout.h"

// Two clicks on "Abbrechen" in quick succession, with the real mouse: one question, and the run
// goes on after No as before; then Yes ends it. Under Wine 8, two posted BM_CLICKs ask twice,
// because the second reaches the button inside the question's modal loop; mouse clicks do not
// reach the dialog while the question has it disabled.
TEST(FaultDrills, TwoQuickClicksOnCancelAskOnce) {
  CleaningRun run;
  ASSERT_TRUE(StartStandInRun(run, L"drill_clicks", 60000));
  ASSERT_TRUE(WaitUntilDrawn(run.dialog, stepTimeoutMs));  // on the screen, where the mouse is
  ASSERT_TRUE(ClickCentreOf(GetDlgItem(run.dialog, CancelButton), 2));

  HWND question = WaitForMessageBox(run.app.pid, stepTimeoutMs);
  ASSERT_TRUE(question) << "no question";
  EXPECT_TRUE(HoldsFor(absenceCheckMs, [&] { return CountMessageBoxes(run.app.pid) == 1; }))
      << "asked twice";
  EXPECT_EQ(MessageBoxText(question), cancelQuestionText);
  ASSERT_TRUE(PressButton(question, IDNO));
  ASSERT_TRUE(WaitUntilGone(question, stepTimeoutMs));
  EXPECT_TRUE(HoldsFor(absenceCheckMs, [&] { return !WaitForMessageBox(run.app.pid, 0); }))
      << "asked again: " << MessageBoxText(WaitForMessageBox(run.app.pid, 0));
  EXPECT_TRUE(IsWindowVisible(run.dialog));
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), STILL_ACTIVE);
  ExpectCancelEndsEverything(run);
}
