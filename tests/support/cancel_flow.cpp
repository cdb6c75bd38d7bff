/*
 * Walks a run through cancelling, from the dialog's button over the question to Yes, and checks
 * that program and helpers are gone afterwards.
 */
#include "tests/support/cancel_flow.h"

#include <gtest/gtest.h>

#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "tests/support/leftovers.h"
#include "tests/support/step_timeout.h"

HWND AskToCancel(CleaningRun& run) {
  if (!PressButton(run.dialog, CancelButton)) return nullptr;
  return WaitForMessageBox(run.app.pid, stepTimeoutMs);
}

void ConfirmCancel(CleaningRun& run) {
  HWND question = AskToCancel(run);
  ASSERT_TRUE(question) << "no cancel question";
  EXPECT_EQ(MessageBoxText(question), cancelQuestionText);
  ASSERT_TRUE(PressButton(question, IDYES));
}

void ExpectCancelEndsEverything(CleaningRun& run) {
  ConfirmCancel(run);
  // ConfirmCancel's assertions return only from ConfirmCancel; without this the waits below would
  // run on a program never told to end.
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  // Tells a helper that was ended from one that finished by itself, which exits with 0. Only
  // helpers already opened into run.helpers are checked.
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0xFFFFFFFFu);
  ExpectNothingOfOursRuns();
}
