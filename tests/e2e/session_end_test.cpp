// The end of the session as Windows and Wine's wineboot bring it, while a run starts its helpers
// or waits for them.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/leftovers.h"
#include "tests/support/reported_run.h"
#include "tests/support/step_timeout.h"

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
    Sleep(offsetMs);  // the time is the case: where in the run the session ends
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
      Sleep(offsetMs);  // the time is the case: where in the run the session ends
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
