// The real StartHelper with a stand-in Vesk.exe next to win_tests.exe.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "frontend/helper_file.h"
#include "frontend/ordalix.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "tests/support/step_timeout.h"
#include "tests/win/child_process.h"

namespace {
// The real starter: Vesk.exe (here a stand-in that records how it was started) is found next to
// the program, whatever the current directory, and runs in the current directory.
TEST(StartHelper, QuotedNameOneSpaceAndTheParameter) {
  wchar_t tempFolder[MAX_PATH];
  GetTempPathW(MAX_PATH, tempFolder);
  std::wstring workFolder = std::wstring(tempFolder) + L"ordalix_start_helper";
  CreateDirectoryW(workFolder.c_str(), nullptr);
  std::wstring record = workFolder + L"\\record.txt";
  wchar_t oldFolder[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, oldFolder);
  SetCurrentDirectoryW(workFolder.c_str());
  SetEnvironmentVariableW(standInRecordVariableWide, record.c_str());

  for (const char* parameter : {"/128", "/256", "/512"}) {
    DeleteFileW(record.c_str());
    TkHandle helper(StartHelper(parameter));
    ASSERT_TRUE(helper) << parameter;
    EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0u);
    helper.Reset();

    char text[1024] = {};
    DWORD read = 0;
    TkFileHandle file(
        CreateFileW(record.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file) << parameter;
    ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
    file.Reset();
    std::string lines(text, read);
    std::string expected = "\"" + std::string(helperFile) + "\" " + parameter + "\n";
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), expected);
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_STRCASEEQ(lines.substr(lines.find('\n') + 1).c_str(), folder);
  }

  SetEnvironmentVariableW(standInRecordVariableWide, nullptr);
  SetCurrentDirectoryW(oldFolder);
  DeleteFileW(record.c_str());
  RemoveDirectoryW(workFolder.c_str());
}
}  // namespace
