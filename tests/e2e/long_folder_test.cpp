// The program from folders of 250 to 300 characters, started as a shell could start it there.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>

#include "driver/driver.h"
#include "frontend/texts.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/result_flow.h"
#include "tests/support/step_timeout.h"

namespace {

// A folder of exactly `length` characters in the work folder, made of parts of 60 or fewer.
std::wstring LongFolderName(size_t length) {
  std::wstring base = EmptyFolder(L"long");
  std::wstring name = L"long";
  while (base.size() - 4 + name.size() < length) {
    size_t part = std::min<size_t>(length - (base.size() - 4 + name.size()) - 1, 60);
    name += L"\\" + std::wstring(part, wchar_t(L'a' + name.size() % 26));
  }
  return name;
}

// By its path below MAX_PATH, else by its name from its folder as the current directory (so that
// it sees its own long name), else by its short path; says which. A longer path is never given
// plainly: Wine 8 then fails and corrupts its heap.
std::string StartTestBuild(CleaningRun& run, const std::wstring& folder, const Env& env) {
  run.folder = folder;
  run.env = {{testTotalPhysVariable, "1073741824"}};
  run.env.insert(run.env.end(), env.begin(), env.end());
  std::wstring exe = AppExePath(folder, true);
  if (exe.size() < MAX_PATH) {
    run.app = StartApp(exe, L"", run.env);
    return run.app ? "by its path" : "not at all";
  }
  wchar_t old[1024];
  GetCurrentDirectoryW(1024, old);
  if (SetCurrentDirectoryW(folder.c_str())) {
    std::wstring name = exe.substr(exe.find_last_of(L'\\') + 1);
    run.app = StartCommandLine(name, L"\"" + name + L"\"", folder, run.env);
    SetCurrentDirectoryW(old);
    if (run.app) return "by its name";
  }
  wchar_t shortPath[1024];
  DWORD length = GetShortPathNameW((L"\\\\?\\" + exe).c_str(), shortPath, 1024);
  if (length > 4 && length < 1024) run.app = StartApp(shortPath + 4, L"", run.env);
  return run.app ? "by its short path" : "not at all";
}

}  // namespace

// Figures that say 512 MB were freed. Wherever the helpers start, the run reports them; where
// Windows starts none (Wine 8 and Wine 10 from about 260 characters on, in every form of the path),
// the run says that nothing was freed. (Wine 8's own start of the program from a folder of 260
// characters or more has been seen to hang in the starting process, after "malloc(): corrupted
// top size"; the forms tried up to 300 characters are checked in ProgramPathForms' unit test.)
TEST(LongFolder, HelpersStartOrTheRunSaysNothingWasFreed) {
  const std::wstring record = EmptyFolder(L"long_record") + L"\\started.txt";
  for (size_t length : {250, 255}) {
    std::wstring folder = StageFolder(LongFolderName(length).c_str(), true);
    SCOPED_TRACE(testing::Message() << "folder of " << folder.size() << " characters");
    ASSERT_EQ(folder.size(), length);
    ASSERT_TRUE(UseHelper(folder, ORDALIX_STAND_IN_HELPER));
    DeleteFileW(record.c_str());
    CleaningRun run;
    std::string how = StartTestBuild(
        run, folder,
        {{testAvailPhysVariable, "0,0,0,536870912"}, {standInRecordVariable, Narrow(record)}});
    ASSERT_TRUE(run.app) << "the program could not be started";
    run.question = WaitForMessageBox(run.app.pid, stepTimeoutMs);
    ASSERT_TRUE(run.question) << "no box; started " << how;
    ASSERT_EQ(MessageBoxText(run.question), confirmationText) << "started " << how;
    ASSERT_TRUE(AnswerYes(run, stepTimeoutMs));
    std::string result = ExpectResultThenOk(run.app, stepTimeoutMs).text;
    bool started = GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(result, started ? "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: 512 MB"
                              : nothingFreedText);
    if (length + 10 < 260) {
      EXPECT_TRUE(started) << "Vesk.exe's path is shorter than MAX_PATH";
    }
    printf("folder of %zu characters: program started %s, helpers %s\n", length, how.c_str(),
           started ? "started" : "not started");
  }
}
