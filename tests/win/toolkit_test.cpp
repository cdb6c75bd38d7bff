// Files, programs, threads and the plain message box of the toolkit, under Wine.
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "frontend/texts.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "tests/support/step_timeout.h"
#include "tests/win/child_process.h"
#include "toolkit/handle.h"

namespace {
// Works the folder out without the toolkit, so the path tests have something independent to
// compare with. The trailing backslash is kept: C:\t\a.exe gives C:\t\.
std::wstring ProgramFolder() {
  wchar_t name[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
  std::wstring folder(name, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Replaces an existing file, so leftovers of an earlier run do not add to the size. The handle
// closes on return, before the size is asked for.
void WriteFileOf(const std::wstring& path, size_t bytes) {
  TkFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file);
  std::string content(bytes, 'x');
  DWORD written;
  WriteFile(file, content.data(), static_cast<DWORD>(bytes), &written, nullptr);
}

TEST(TkNumberToText, NegativeHasSign) { EXPECT_EQ(TkNumberToText(-12), "-12"); }

TEST(TkFiles, PathNextToProgramIsTheProgramsFolderAndTheName) {
  EXPECT_EQ(TkPathNextToProgram("Grafiken\\Banner1.png"),
            ProgramFolder() + L"Grafiken\\Banner1.png");
  // Windows-1252, as every text the toolkit is given.
  EXPECT_EQ(TkPathNextToProgram("Gr\xFC\xDF"
                                "e.png"),
            ProgramFolder() + L"Gr\u00FC\u00DFe.png");
}

TEST(TkFiles, SizeNextToProgramNotInCurrentDirectory) {
  std::wstring folder = ProgramFolder();
  CreateDirectoryW((folder + L"tk_size_dir").c_str(), nullptr);
  WriteFileOf(folder + L"tk_size_empty", 0);
  WriteFileOf(folder + L"tk_size_five", 5);
  // Removes any leftover of that name beside the program, where it would hide the case of a
  // missing file.
  DeleteFileW((folder + L"tk_size_missing").c_str());

  wchar_t temp[MAX_PATH], oldFolder[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  GetCurrentDirectoryW(MAX_PATH, oldFolder);
  SetCurrentDirectoryW(temp);
  // A decoy: a lookup in the current directory would find these 3 bytes and give 3 where -1 is
  // expected.
  WriteFileOf(std::wstring(temp) + L"tk_size_missing", 3);  // in the current directory only

  struct Case {
    const char* name;
    int64_t size;
  } cases[] = {
      {"tk_size_dir", -2}, {"tk_size_empty", 0}, {"tk_size_five", 5}, {"tk_size_missing", -1}};
  // TkFileSize tells a directory, -2, from a missing file, -1, and both from an empty file, 0.
  // EXPECT and not ASSERT, so that the clean-up below runs after a failure as well.
  for (const Case& c : cases) EXPECT_EQ(TkFileSize(c.name), c.size) << c.name;

  DeleteFileW((std::wstring(temp) + L"tk_size_missing").c_str());
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  SetCurrentDirectoryW(oldFolder);
  RemoveDirectoryW((folder + L"tk_size_dir").c_str());
  DeleteFileW((folder + L"tk_size_empty").c_str());
  DeleteFileW((folder + L"tk_size_five").c_str());
}

TEST(TkPrograms, RunTestAndKill) {
  TkHandle process(StartSleeper(10000));
  ASSERT_TRUE(process);
  EXPECT_TRUE(TkProgramRunning(process));
  TkKillProgram(process, 0xFFFFFFFF);
  // The code given to the kill shows that the kill ended the sleeper; one that ends by itself
  // gives 0, as the next one does.
  EXPECT_EQ(ExitCodeOf(process, 5000), 0xFFFFFFFFu);
  EXPECT_FALSE(TkProgramRunning(process));
  TkKillProgram(process, 7);  // an ended program stays ended as it was
  EXPECT_EQ(ExitCodeOf(process, 0), 0xFFFFFFFFu);

  process.Reset(StartSleeper(0));
  EXPECT_EQ(ExitCodeOf(process, 5000), 0u);
  process.Reset();

  EXPECT_EQ(TkRunProgram(TkPathNextToProgram("no_such_program.exe").c_str(), "\"x.exe\" /128"),
            nullptr);
  EXPECT_EQ(TkRunProgram(L"", "\"x.exe\" /128"), nullptr);
}

// The command line is Windows-1252 like every text the toolkit is given, and reaches the program
// as the same characters whatever the ANSI code page (Conditions.CodePage1251Toolkit runs this
// under 1251, where "\xE4" read in the code page would be a Cyrillic letter).
TEST(TkPrograms, CommandLineReachesTheProgramAsTheSame1252Characters) {
  // Set only for runs under a chosen code page. The check makes sure that the session really has
  // that code page, as otherwise the test would pass without showing anything about it.
  if (const char* acp = getenv("ORDALIX_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), UINT(atoi(acp))) << "the session's ANSI code page";
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring record = std::wstring(temp) + L"tk_run_program_line";
  DeleteFileW(record.c_str());
  // The child inherits the environment as it is at its start, so the variable must be set before
  // TkRunProgram. It is cleared straight after, ahead of the assertion, so that no later child
  // writes a record even if this start fails.
  SetEnvironmentVariableW(standInRecordWideVariableWide, record.c_str());
  // The last three bytes are where Windows-1252 departs from Latin-1: \x80 is the euro sign,
  // U+20AC. Widening each byte as it stands would give U+0080 and fail the comparison below.
  TkHandle process(TkRunProgram(TkPathNextToProgram("sleeper.exe").c_str(),
                                "\"sleeper.exe\" 0 \xE4\xF6\xFC\xDF \x80\x84\x9F"));
  SetEnvironmentVariableW(standInRecordWideVariableWide, nullptr);
  ASSERT_TRUE(process);
  // The record is read only once the child has ended, so that it is complete.
  EXPECT_EQ(ExitCodeOf(process, stepTimeoutMs), 0u);
  process.Reset();

  std::wstring line(256, L'\0');
  DWORD read = 0;
  TkFileHandle file(
      CreateFileW(record.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  ReadFile(file, &line[0], DWORD(line.size() * sizeof(wchar_t)), &read, nullptr);
  file.Reset();
  DeleteFileW(record.c_str());
  // The count read is in bytes, and a wchar_t takes two, so this cuts the 256 characters of room
  // down to the recorded line.
  line.resize(read / sizeof(wchar_t));
  EXPECT_TRUE(line == L"\"sleeper.exe\" 0 \u00E4\u00F6\u00FC\u00DF \u20AC\u201E\u0178")
      << "the program got another command line";
}

TkHandle threadRelease;
int threadSaw;

// Reads the argument only after the release. The limit of 10 seconds lets the thread end even if
// the event is never set.
DWORD WINAPI WaitForRelease(void* argument) {
  WaitForSingleObject(threadRelease, 10000);
  threadSaw = *static_cast<int*>(argument);
  return 0;
}

TEST(TkThreads, CreateTestAndWait) {
  static int argument = 42;
  // Manual-reset and not yet set, so the thread is held at its wait and TkThreadRunning can be
  // checked without a race against its end.
  threadRelease.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE thread = TkCreateThread(WaitForRelease, &argument);
  ASSERT_TRUE(thread);
  EXPECT_TRUE(TkThreadRunning(thread));
  SetEvent(threadRelease);
  // threadSaw has no lock; it may be read only after this wait, when the thread has written it and
  // ended. The thread's handle is still used after the wait.
  TkWaitThread(thread);
  EXPECT_FALSE(TkThreadRunning(thread));
  EXPECT_EQ(threadSaw, 42);
  threadRelease.Reset();
}

// What a plain message box saw of the test's windows while it was up.
struct BoxWatch {
  // The test fills windows beforehand and the watcher thread fills the rest, with enabledWhileUp
  // in the order of windows. The test reads it only after ShowWatchedBox has waited for the
  // watcher.
  HWND box = 0;
  HWND owner = 0;
  std::vector<HWND> windows;
  std::vector<BOOL> enabledWhileUp;
};

// #32770 is the window class of dialogs, message boxes among them. The process check passes over
// dialogs of other programs; returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindOurBox(HWND window, LPARAM param) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = {};
  GetClassNameA(window, className, sizeof(className));
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      std::string(className) == "#32770") {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs on a thread of its own because TkMessageBox holds the calling thread until the box closes.
// If no box turns up, box stays null and enabledWhileUp stays empty, which the tests assert
// against.
DWORD WINAPI WatchAndCloseBox(void* param) {
  BoxWatch* watch = static_cast<BoxWatch*>(param);
  PollUntil(
      stepTimeoutMs,
      [&] {
        EnumWindows(FindOurBox, reinterpret_cast<LPARAM>(&watch->box));
        return watch->box != 0;
      },
      10);
  if (!watch->box) return 1;
  Sleep(50);
  watch->owner = GetWindow(watch->box, GW_OWNER);
  for (HWND window : watch->windows) watch->enabledWhileUp.push_back(IsWindowEnabled(window));
  // Has the effect of pressing OK. It comes after the readings, since closing the box enables the
  // windows again.
  PostMessageW(watch->box, WM_COMMAND, IDOK, 0);
  return 0;
}

// The watcher must start before the box, whose call does not return until someone closes it. The
// wait afterwards lets the watcher finish with watch, which belongs to the caller.
int ShowWatchedBox(BoxWatch* watch) {
  TkHandle watcher(CreateThread(nullptr, 0, WatchAndCloseBox, watch, 0, nullptr));
  int reply = TkMessageBox(errorCaption, helperMissingText, MB_OK | MB_ICONERROR);
  WaitForSingleObject(watcher, 15000);
  return reply;
}

TEST(TkMessageBox, DisablesTheThreadsOtherWindowsAndOwnsToForeground) {
  enum { foreground, other, hidden, disabled, count };
  TkOwnedWindow windows[count];
  for (TkOwnedWindow& window : windows) {
    window.Reset(CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 10, 10, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
  }
  // The foreground window is shown last, and the hidden one not at all.
  for (int i : {other, disabled, foreground}) ShowWindow(windows[i], SW_SHOW);
  EnableWindow(windows[disabled], FALSE);
  SetForegroundWindow(windows[foreground]);
  // Windows may refuse a change of the foreground window, and without it the owner check below
  // would mean nothing.
  ASSERT_EQ(GetForegroundWindow(), windows[foreground].Get());

  BoxWatch watch;
  watch.windows.assign(windows, windows + count);
  EXPECT_EQ(ShowWatchedBox(&watch), IDOK);
  ASSERT_TRUE(watch.box) << "no message box seen";
  EXPECT_EQ(watch.owner, windows[foreground].Get());
  // Must hold before the vector is indexed by the enum.
  ASSERT_EQ(watch.enabledWhileUp.size(), size_t(count));
  EXPECT_FALSE(watch.enabledWhileUp[foreground]);  // as the box's owner
  EXPECT_FALSE(watch.enabledWhileUp[other]);
  // Only visible windows are disabled for the box, so the hidden one stays enabled throughout.
  EXPECT_TRUE(watch.enabledWhileUp[hidden]);
  EXPECT_FALSE(watch.enabledWhileUp[disabled]);
  // Exactly those that were disabled for the box are enabled again.
  EXPECT_TRUE(IsWindowEnabled(windows[foreground]));
  EXPECT_TRUE(IsWindowEnabled(windows[other]));
  EXPECT_TRUE(IsWindowEnabled(windows[hidden]));
  EXPECT_FALSE(IsWindowEnabled(windows[disabled]));
}

TEST(TkMessageBox, NoOwnerWhenTheForegroundWindowIsNotOurs) {
  TkHandle child(
      TkRunProgram(TkPathNextToProgram("sleeper.exe").c_str(), "\"sleeper.exe\" window"));
  ASSERT_TRUE(child);
  DWORD childId = GetProcessId(child), foregroundProcess = 0;
  // The child needs time to open its window. Until a window of its process is in front, the box
  // could still find one of another process there, and the test would not cover the case meant.
  PollUntil(
      stepTimeoutMs,
      [&] {
        HWND foreground = GetForegroundWindow();
        if (foreground) GetWindowThreadProcessId(foreground, &foregroundProcess);
        return foregroundProcess == childId;
      },
      10);
  ASSERT_EQ(foregroundProcess, childId) << "the child's window never came to the foreground";
  BoxWatch watch;
  EXPECT_EQ(ShowWatchedBox(&watch), IDOK);
  ASSERT_TRUE(watch.box) << "no message box seen";
  EXPECT_EQ(watch.owner, nullptr);
  TerminateProcess(child, 0);
}
}  // namespace
