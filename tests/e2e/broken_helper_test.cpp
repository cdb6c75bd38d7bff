// Broken helpers: a Vesk.exe that cannot be started, crashes or never ends, and a run that could
// start none of its helpers. Whatever happens, the run never hangs, shows no box but its own,
// ends with exit code 0 and leaves no process of ours behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/leftovers.h"
#include "tests/support/step_timeout.h"

namespace {

void ReplaceByFolder(const std::wstring& path) {
  ASSERT_TRUE(RemovePath(path));
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
}

}  // namespace

// A helper that cannot be started or that crashes: the run goes through to the result box as if
// it had ended. One that never ends: only a confirmed cancel ends it, with 0xFFFFFFFF.
TEST(FaultDrills, BrokenHelperNeverHangsTheRun) {
  const struct {
    const char* name;
    std::function<void(const std::wstring& folder)> prepare;
    bool endless;
  } cases[] = {
      {"Vesk.exe a folder",
       [](const std::wstring& f) { ReplaceByFolder(f + L"\\" + helperFileWide); }, false},
      {"Vesk.exe of 0 bytes",
       [](const std::wstring& f) { ASSERT_TRUE(WriteBytes(f + L"\\" + helperFileWide, "")); },
       false},
      {"Vesk.exe no program",
       [](const std::wstring& f) {
         ASSERT_TRUE(WriteBytes(f + L"\\" + helperFileWide, "This is no program.\r\n"));
       },
       false},
      {"Vesk.exe crashes at once",
       [](const std::wstring& f) {
         ASSERT_TRUE(UseHelper(f, ORDALIX_CRASHING_HELPER));
         AppProcess helper = StartCommandLine(f + L"\\" + helperFileWide, L"\"Vesk.exe\" /512", f);
         ASSERT_EQ(WaitForExit(helper, stepTimeoutMs), (DWORD)EXCEPTION_ACCESS_VIOLATION);
       },
       false},
      {"Vesk.exe never ends",
       [](const std::wstring& f) { ASSERT_TRUE(UseHelper(f, ORDALIX_STAND_IN_HELPER)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"drill_helper", true);
    c.prepare(folder);
    if (HasFatalFailure()) return;
    CleaningRun run;
    // Memory in use 512 MB before and after.
    ASSERT_TRUE(StartRun(
        run, folder, {{testAvailPhysVariable, "536870912"}, {standInSleepMsVariable, "4294967295"}},
        stepTimeoutMs));
    if (c.endless) {
      ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 2, stepTimeoutMs));
      Sleep(500);
      HWND box = WaitForMessageBox(run.app.pid, 0);
      EXPECT_EQ(box, (HWND)0) << MessageBoxText(box);
      ExpectCancelEndsEverything(run);
      continue;
    }
    HWND result = WaitForMessageBox(run.app.pid, stepTimeoutMs);
    ASSERT_TRUE(result) << "no result; exit code " << WaitForExit(run.app, 0);
    EXPECT_EQ(MessageBoxText(result), nothingFreedText);
    EXPECT_EQ(CountMessageBoxes(run.app.pid), 1);
    ASSERT_TRUE(PressButton(result, IDOK));
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
    ExpectNothingOfOursRuns();
  }
}

// Memory figures that say 512 MB were freed: a run that started no helper, because none could
// be started or because its plan was empty, shows the nothing-freed result; one whose helpers
// started shows the figures.
TEST(FaultDrills, NoHelperStartedFreesNothingWhateverTheFigures) {
  // Available memory per query: start-up, snapshotBefore, worker, snapshotAfter.
  const char* total1GB = "1073741824";
  const char* total16GB = "17179869184";
  const char* rise512MB = "0,0,0,536870912";
  enum Helper { RealHelper, HelperAFolder, StandInHelper };
  const struct {
    const char* name;
    const char* total;
    Helper helper;
    std::string text;
  } cases[] = {
      {"plan of two, Vesk.exe a folder", total1GB, HelperAFolder, nothingFreedText},
      {"empty plan", total16GB, RealHelper, nothingFreedText},
      {"plan of two, both started", total1GB, StandInHelper,
       "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: 512 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"drill_no_helper", true);
    if (c.helper == HelperAFolder) ReplaceByFolder(folder + L"\\" + helperFileWide);
    if (c.helper == StandInHelper) {
      ASSERT_TRUE(UseHelper(folder, ORDALIX_STAND_IN_HELPER));
    }
    CleaningRun run;
    ASSERT_TRUE(StartRun(run, folder,
                         {{testTotalPhysVariable, c.total}, {testAvailPhysVariable, rise512MB}},
                         stepTimeoutMs));
    HWND result = WaitForMessageBox(run.app.pid, stepTimeoutMs);
    ASSERT_TRUE(result) << "no result";
    EXPECT_EQ(MessageBoxText(result), c.text);
    ASSERT_TRUE(PressButton(result, IDOK));
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  }
}
