// The DLL search limit itself: a DLL planted beside a program and one planted in its current
// directory, each under a name no system DLL has, loaded by name after the child has limited its
// search (tests/support/dll_limit_child.cpp). The names are the test's own, so that nothing but the
// limit keeps the plants out: no KnownDLLs entry, no copy already loaded, no builtin of Wine's.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"

namespace {

const wchar_t besideName[] = L"ordalix_planted_beside.dll";
const wchar_t currentName[] = L"ordalix_planted_current.dll";

// Tested on Wine 8: SetDllDirectoryW(L"") leaves the current directory in the search, where
// Windows takes it out; there the fallback is seen through the call the child makes.
bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

struct LimitCase {
  const wchar_t* how;
  bool besideLoaded, currentLoaded, emptyDllDirectory;
};

const LimitCase limitCases[] = {
    // The control: without it the cases below could pass with the plants broken.
    {L"none", true, true, false},
    {L"program", false, false, false},
    // The program's folder cannot be taken out of the search there.
    {L"missing", true, false, true},
    {L"refused", true, false, true},
};

std::string Narrowed(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(DllSearchLimit, KeepsPlantedDllsOutOfLoadsByName) {
  std::wstring folder = EmptyFolder(L"dll_limit");
  std::wstring program = folder + L"\\program", current = folder + L"\\current";
  ASSERT_TRUE(CreateDirectoryW(program.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(current.c_str(), nullptr));
  std::wstring exe = program + L"\\dll_limit_child.exe";
  ASSERT_TRUE(CopyFileW(BuildTreePath(ORDALIX_DLL_LIMIT_CHILD).c_str(), exe.c_str(), FALSE));
  std::wstring planted = BuildTreePath(ORDALIX_PLANTED_DLL);
  std::wstring beside = program + L"\\" + besideName, inCurrent = current + L"\\" + currentName;
  ASSERT_TRUE(CopyFileW(planted.c_str(), beside.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(planted.c_str(), inCurrent.c_str(), FALSE));
  for (const LimitCase& c : limitCases) {
    struct Plant {
      const wchar_t* name;
      std::wstring path;
      bool loaded;
    } plants[] = {
        {besideName, beside, c.besideLoaded},
        {currentName, inCurrent, c.currentLoaded || (c.emptyDllDirectory && UnderWine())}};
    for (const Plant& plant : plants) {
      SCOPED_TRACE(Narrowed(std::wstring(c.how) + L" " + plant.name));
      std::wstring trace = plant.path + L".loaded";
      DeleteFileW(trace.c_str());
      AppProcess child =
          StartCommandLine(exe, L"\"" + exe + L"\" " + c.how + L" " + plant.name, current);
      ASSERT_TRUE(child);
      EXPECT_EQ(WaitForExit(child, 60000),
                (plant.loaded ? 0u : 1u) + (c.emptyDllDirectory ? 2u : 0u));
      EXPECT_EQ(GetFileAttributesW(trace.c_str()) != INVALID_FILE_ATTRIBUTES, plant.loaded);
    }
  }
}

}  // namespace
