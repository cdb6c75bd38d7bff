// How a run ends from outside and what it leaves: impatient clicks on "Abbrechen", close events
// from another program, the end of the session as Windows and Wine's wineboot bring it, and what
// the finished run has freed (its images and the backdrop view).
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/leftovers.h"
#include "tests/support/reported_run.h"
#include "tests/support/step_timeout.h"

// Two clicks on "Abbrechen" in quick succession, with the real mouse: one question, and the run
// goes on after No as before; then Yes ends it. Under Wine 8, two posted BM_CLICKs ask twice,
// because the second reaches the button inside the question's modal loop; mouse clicks do not
// reach the dialog while the question has it disabled.
TEST(FaultDrills, TwoQuickClicksOnCancelAskOnce) {
  CleaningRun run;
  std::wstring folder = StageFolder(L"drill_clicks", true);
  ASSERT_TRUE(UseHelper(folder, ORDALIX_STAND_IN_HELPER));
  ASSERT_TRUE(StartRun(run, folder, {{standInSleepMsVariable, "60000"}}, stepTimeoutMs));
  ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 2, stepTimeoutMs));
  Sleep(300);
  RECT button;
  GetWindowRect(GetDlgItem(run.dialog, CancelButton), &button);
  LONG x = (button.left + button.right) / 2 * 65536 / GetSystemMetrics(SM_CXSCREEN);
  LONG y = (button.top + button.bottom) / 2 * 65536 / GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> clicks;
  for (DWORD flags : {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
                      MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    clicks.push_back(input);
  }
  ASSERT_EQ(SendInput((UINT)clicks.size(), clicks.data(), sizeof(INPUT)), clicks.size());

  HWND question = WaitForMessageBox(run.app.pid, stepTimeoutMs);
  ASSERT_TRUE(question) << "no question";
  Sleep(500);
  EXPECT_EQ(CountMessageBoxes(run.app.pid), 1);
  EXPECT_EQ(MessageBoxText(question), cancelQuestionText);
  ASSERT_TRUE(PressButton(question, IDNO));
  ASSERT_TRUE(WaitUntilGone(question, stepTimeoutMs));
  Sleep(500);
  HWND again = WaitForMessageBox(run.app.pid, 0);
  EXPECT_EQ(again, (HWND)0) << "asked again: " << MessageBoxText(again);
  EXPECT_TRUE(IsWindowVisible(run.dialog));
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), STILL_ACTIVE);
  ExpectCancelEndsEverything(run);
}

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

// The run gives back what it made: by snapshotAfter the five images' bitmaps and the backdrop
// view are gone. Prints the program's GDI and USER object counts (Wine 8 reports 0 for both).
TEST(FaultDrills, FinishedRunHasFreedItsImagesAndBackdropView) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"drill_leaks", {{standInSleepMsVariable, "300"}}, &report));
  HWND result = WaitForMessageBox(run.app.pid, stepTimeoutMs);
  ASSERT_TRUE(result) << "no result";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  ExpectNothingOfOursRuns();

  // One line per memory query: the start-up check, snapshotBefore, the worker's, snapshotAfter.
  const struct {
    const char* point;
    const char* images;
    int view;
  } expected[] = {{"query1", "00000", 0},
                  {"query2", "11111", 1},
                  {"query3", "11111", 1},
                  {"query4", "00000", 0}};
  std::vector<RunPoint> points = PointsNamed(ParseRunReport(ReadBytes(report)), queryPoint);
  ASSERT_EQ(points.size(), 4u) << ReadBytes(report);
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(expected[i].point);
    EXPECT_EQ(points[i].point, expected[i].point);
    EXPECT_EQ(points[i].images, expected[i].images);
    EXPECT_EQ(points[i].view, expected[i].view);
    printf("%-8s GDI objects %lu, USER objects %lu\n", expected[i].point, points[i].gdi,
           points[i].user);
  }
  if (points[1].gdi > 0) {  // Windows counts
    EXPECT_LT(points[3].gdi, points[1].gdi);
    EXPECT_LT(points[3].user, points[1].user);
  }
}

namespace {

// A run of sixteen helpers of 2 s each, started 10 ms apart, with its windows up.
bool StartSessionRun(CleaningRun& run, const wchar_t* name, std::wstring* report) {
  return StartReportedRun(run, name,
                          {{testTotalPhysVariable, sixteenHelpers},
                           {testStartMsVariable, "10"},
                           {standInSleepMsVariable, "2000"}},
                          report) &&
         WaitForRunWindows(run, stepTimeoutMs);
}

}  // namespace

// The end of the session as Windows brings it: WM_QUERYENDSESSION, which the program answers
// TRUE, then WM_ENDSESSION, after which Windows may end the process at once. The program takes
// the close event's path inside the message: it ends with exit code 0, and each helper it
// started runs to its own end with exit code 0, in the start phase and in the wait phase alike.
TEST(FaultDrills, EndOfTheSessionIsACloseEvent) {
  for (DWORD offsetMs : {0, 60, 120, 200, 1000}) {
    SCOPED_TRACE("session ended " + std::to_string(offsetMs) + " ms after the dialog showed");
    CleaningRun run;
    std::wstring report;
    ASSERT_TRUE(StartSessionRun(run, L"drill_session_end", &report));
    Sleep(offsetMs);
    DWORD_PTR agreed = 0;
    ASSERT_TRUE(SendMessageTimeoutW(run.dialog, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_NORMAL, stepTimeoutMs, &agreed));
    EXPECT_EQ(agreed, (DWORD_PTR)TRUE);
    // The program ends inside the message; Windows ends whatever is left once it has come back.
    SendMessageTimeoutW(run.dialog, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        stepTimeoutMs, nullptr);
    TerminateProcess(run.app.process, 1);
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u)
        << "the program did not end inside the message";
    std::vector<DWORD> pids = ProcessIdsNamed(helperFileWide);
    for (DWORD pid : pids) run.helpers.push_back(OpenForExitCode(pid));
    for (HANDLE helper : run.helpers)
      EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0u) << "not by itself";
    ExpectNothingOfOursRuns();
    printf("session ended %4lu ms after the dialog: %2zu starts begun, %2zu helpers left to end\n",
           offsetMs, StartsBegun(report), pids.size());
  }
}

// The end of the session through Wine's own wineboot, with and without --force, at times across
// the start phase and in the wait phase. It ends the whole session's windows, so it runs in a Wine
// session of its own (Conditions.SessionEnd). The program ends with exit code 0, and whatever
// helper it started runs to its own end: none is left behind, none suspended.
TEST(SessionEnd, WinebootEndsTheRunAsACloseEvent) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring wineboot = std::wstring(system) + L"\\wineboot.exe";
  for (const wchar_t* options : {L"--end-session", L"--end-session --force"}) {
    for (DWORD offsetMs : {0, 40, 80, 150, 1000}) {
      SCOPED_TRACE(Narrow(options) + ", " + std::to_string(offsetMs) + " ms after the dialog");
      CleaningRun run;
      std::wstring report;
      ASSERT_TRUE(StartSessionRun(run, L"drill_wineboot", &report));
      Sleep(offsetMs);
      AppProcess boot =
          StartCommandLine(wineboot, L"\"wineboot.exe\" " + std::wstring(options), L"");
      ASSERT_TRUE(boot);
      EXPECT_EQ(ExitCodeOf(run.app.process, stepTimeoutMs), 0u);
      std::vector<DWORD> pids = ProcessIdsNamed(helperFileWide);
      for (DWORD pid : pids) run.helpers.push_back(OpenForExitCode(pid));
      for (HANDLE helper : run.helpers)
        EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0u) << "not by itself";
      WaitForExit(boot, stepTimeoutMs);
      ExpectNothingOfOursRuns(5000);
      printf("%-22s %4lu ms after the dialog: %2zu starts begun, %2zu helpers left to end\n",
             Narrow(options).c_str(), offsetMs, StartsBegun(report), pids.size());
    }
  }
}
