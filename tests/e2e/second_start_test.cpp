// A second start of the program while the first one asks or runs, from outside.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/stand_in_runs.h"
#include "tests/support/step_timeout.h"
#include "toolkit/handle.h"

// Started again while it asks and while it runs: the second start shows nothing, brings the
// first one's window to the front, writes nothing and ends with 0, and the first goes on.
TEST(SecondStart, ShowsNothingAndBringsTheRunningOneToTheFront) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "while it runs" : "while it asks");
    CleaningRun run;
    if (running)
      ASSERT_TRUE(StartStandInRun(run, L"second_start_run", 60000));
    else
      ASSERT_TRUE(StartStandInToQuestion(run, L"second_start_ask", 60000));
    HWND front = running ? run.dialog : run.question;
    // As a set: bringing the dialog to the front may put it above the backdrop again.
    std::vector<HWND> firstWindows = TopLevelWindows(run.app.pid);
    std::sort(firstWindows.begin(), firstWindows.end());

    // A window of our own in front, as the user's desktop would be.
    TkOwnedWindow ours(CreateWindowExW(0, L"Static", L"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                       100, 0, 0, 0, 0));
    ASSERT_TRUE(ours);
    SetForegroundWindow(ours);
    ASSERT_EQ(GetForegroundWindow(), ours);
    std::vector<std::wstring> filesBefore = FolderListing(run.folder);

    EXPECT_TRUE(SecondStartHandsOver(run, stepTimeoutMs));
    EXPECT_TRUE(WaitForForeground(front, stepTimeoutMs)) << "in front: " << GetForegroundWindow();
    ours.Reset();

    EXPECT_EQ(FolderListing(run.folder), filesBefore);
    std::vector<HWND> windowsAfter = TopLevelWindows(run.app.pid);
    std::sort(windowsAfter.begin(), windowsAfter.end());
    EXPECT_EQ(windowsAfter, firstWindows);
    EXPECT_EQ(ProcessIdsNamed(helperFileWide).size(), running ? 2u : 0u);
    // The first one still answers as before.
    if (!running) {
      EXPECT_TRUE(AnswerNo(run, stepTimeoutMs));
    } else {
      ConfirmCancel(run);
      if (HasFatalFailure()) return;
      EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
    }
  }
}
