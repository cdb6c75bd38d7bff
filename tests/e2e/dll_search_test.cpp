// DLLs planted beside the programs, under the names of system DLLs that are no KnownDLLs, with
// Wine told to prefer them as Windows would (native before builtin): a whole run loads none.
// Under Wine 8, a WINEDLLOVERRIDES that a Wine process puts into its child's environment is
// not honoured by the child; Wine's per-program overrides in the registry are.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "testbuild/test_environment.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

namespace {

const DWORD timeoutMs = 15000;
const wchar_t* const plantedNames[] = {L"msimg32.dll", L"uxtheme.dll", L"dwmapi.dll"};
const wchar_t* const programNames[] = {L"Ordalix.exe", L"OrdalixTest.exe", helperFileWide,
                                       L"loads_by_name.exe", L"dll_limit_child.exe"};

// HKCU\Software\Wine\AppDefaults\<program>\DllOverrides: the planted names native first, for
// the programs of these tests only; taken out again when the test ends.
struct PreferPlanted {
  PreferPlanted() {
    for (const wchar_t* program : programNames) {
      TkRegistryKey key;
      if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyOf(program).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                          nullptr, key.Out(), nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot set Wine's DLL overrides";
        continue;
      }
      for (const wchar_t* dll : plantedNames) {
        std::wstring name(dll, wcslen(dll) - 4);  // without ".dll"
        static const wchar_t order[] = L"native,builtin";
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, (const BYTE*)order, sizeof(order));
      }
    }
  }
  ~PreferPlanted() {
    for (const wchar_t* program : programNames)
      RegDeleteTreeW(HKEY_CURRENT_USER,
                     (L"Software\\Wine\\AppDefaults\\" + std::wstring(program)).c_str());
  }
  static std::wstring KeyOf(const wchar_t* program) {
    return L"Software\\Wine\\AppDefaults\\" + std::wstring(program) + L"\\DllOverrides";
  }
};

void Plant(const std::wstring& folder) {
  for (const wchar_t* name : plantedNames)
    ASSERT_TRUE(CopyFileW(BuildTreePath(ORDALIX_PLANTED_DLL).c_str(),
                          (folder + L"\\" + name).c_str(), FALSE));
}

// A fresh folder `folderName` with the planted DLLs and a copy of the build tree's `program` named
// exeName, whose path *exe gets.
void PlantBesideProgram(const wchar_t* folderName, const char* program, const wchar_t* exeName,
                        std::wstring* exe) {
  std::wstring folder = EmptyFolder(folderName);
  Plant(folder);
  if (testing::Test::HasFatalFailure()) return;
  *exe = folder + L"\\" + exeName;
  ASSERT_TRUE(CopyFileW(BuildTreePath(program).c_str(), exe->c_str(), FALSE));
}

std::wstring FolderOf(const std::wstring& exe) { return exe.substr(0, exe.rfind(L'\\')); }

bool WasLoaded(const std::wstring& folder, const wchar_t* name) {
  return GetFileAttributesW((folder + L"\\" + name + L".loaded").c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// The control: where nothing limits the search, each planted DLL is found beside the program
// and leaves its trace. Without it the test below could pass with the plants simply ignored.
TEST(PlantedDlls, ArePreferredWhereNothingLimitsTheSearch) {
  PreferPlanted prefer;
  std::wstring exe;
  PlantBesideProgram(L"dll_control", ORDALIX_LOADS_BY_NAME, L"loads_by_name.exe", &exe);
  if (HasFatalFailure()) return;
  std::wstring folder = FolderOf(exe);
  for (const wchar_t* name : plantedNames) {
    AppProcess control = StartCommandLine(exe, L"\"" + exe + L"\" " + name);
    ASSERT_TRUE(control);
    EXPECT_EQ(WaitForExit(control, timeoutMs), 0u) << std::string(name, name + wcslen(name));
    EXPECT_TRUE(WasLoaded(folder, name))
        << "no trace of " << std::string(name, name + wcslen(name));
  }
}

// Where SetDefaultDllDirectories is missing (Windows 7 without KB2533623), the program's folder
// stays first in the search for a DLL named without a folder. The program's preload
// (TkLoadDllsFromSystemOnly, run by tests/win/dll_limit_child.cpp with that call missing) takes
// these DLLs from the system folder first, so that a later load by name finds them loaded. The
// search limit alone is the control: it lets each planted DLL in.
TEST(PlantedDlls, StayOutOfThePreloadWhereTheSearchLimitIsMissing) {
  PreferPlanted prefer;
  std::wstring exe;
  PlantBesideProgram(L"dll_preload", ORDALIX_DLL_LIMIT_CHILD, L"dll_limit_child.exe", &exe);
  if (HasFatalFailure()) return;
  std::wstring folder = FolderOf(exe);
  const struct {
    const wchar_t* how;
    bool plantedLoaded;
  } cases[] = {{L"missing", true}, {L"preload-missing", false}};
  for (const auto& c : cases) {
    for (const wchar_t* name : plantedNames) {
      std::string which = Narrow(std::wstring(c.how) + L" " + name);
      SCOPED_TRACE(which);
      DeleteFileW((folder + L"\\" + name + L".loaded").c_str());
      AppProcess child = StartCommandLine(exe, L"\"" + exe + L"\" " + c.how + L" " + name);
      ASSERT_TRUE(child);
      // Loaded (0), with the empty DLL directory set on the way (2).
      EXPECT_EQ(WaitForExit(child, timeoutMs), 2u);
      if (c.plantedLoaded)
        EXPECT_TRUE(WasLoaded(folder, name)) << "the control: no trace of the planted DLL";
      else
        EXPECT_FALSE(WasLoaded(folder, name))
            << "the preload let the planted DLL beside the program in where "
               "SetDefaultDllDirectories is missing: it must load it from the system folder";
    }
  }
}

class PlantedDllsInAWholeRun : public testing::TestWithParam<bool> {};

// Yes, the dialog over the backdrop, the result box, OK; the test build with 128 MB, so that one
// real Vesk.exe /128 runs from the same folder.
TEST_P(PlantedDllsInAWholeRun, AreNeverLoaded) {
  bool testBuild = GetParam();
  PreferPlanted prefer;
  std::wstring folder = StageFolder(testBuild ? L"dll_run_test" : L"dll_run", testBuild);
  Plant(folder);
  if (HasFatalFailure()) return;
  std::vector<std::pair<std::string, std::string>> env;
  if (testBuild) env.push_back({testTotalPhysVariable, "134217728"});
  AppProcess app = StartApp(AppExePath(folder, testBuild), L"", env);
  ASSERT_TRUE(app);
  HWND question = WaitForMessageBox(app.pid, timeoutMs);
  ASSERT_TRUE(question) << "no confirmation box; exit code " << WaitForExit(app, 0);
  ASSERT_TRUE(PressButton(question, IDYES));
  HWND dialog = WaitForWindow(app.pid, TkWindowClass, timeoutMs);
  ASSERT_TRUE(dialog) << "no progress dialog";
  if (testBuild) {
    bool helperSeen =
        PollUntil(timeoutMs, [] { return !ProcessIdsNamed(helperFileWide).empty(); }, 20);
    EXPECT_TRUE(helperSeen) << "no helper started";
  }
  HWND result = WaitForMessageBox(app.pid, timeoutMs, question);
  ASSERT_TRUE(result) << "no result box";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(app, timeoutMs), 0u);
  for (const wchar_t* name : plantedNames)
    EXPECT_FALSE(WasLoaded(folder, name))
        << std::string(name, name + wcslen(name)) << " was loaded";
}

INSTANTIATE_TEST_SUITE_P(Programs, PlantedDllsInAWholeRun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("TestBuildWithRealHelper")
                                             : std::string("Shipped");
                         });
