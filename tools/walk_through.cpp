// A whole run as a user goes through it, for scripts/run on a machine without a display: the
// question answered Yes, the dialog over the dimmed desktop, the result box, OK. Takes a picture
// of each step and prints what the boxes say. A program that refuses to start shows its error box
// instead, which is pictured, printed and closed with OK.
//   walk_through.exe PROGRAM PICTURES_FOLDER [TOTAL_MB]
// With TOTAL_MB the program is the test build, given that much memory, so that real helpers run.
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"

namespace {

const DWORD stepTimeoutMs = 30000;
// Four /512 helpers at 16 GB and more take a few seconds each on a busy machine.
const DWORD runTimeoutMs = 300000;

// Windows-1252 to UTF-8, for the Linux terminal.
std::string Utf8(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  MultiByteToWideChar(1252, 0, text.data(), (int)text.size(), &wide[0], (int)wide.size());
  std::string result(wide.size() * 3, '\0');
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &result[0],
                                   (int)result.size(), nullptr, nullptr);
  result.resize(length > 0 ? length : 0);
  for (char& c : result)
    if (c == '\r') c = '\n';
  return result;
}

void Say(const std::string& text) {
  fputs(text.c_str(), stdout);
  fflush(stdout);
}

int Fail(const std::string& what) {
  fprintf(stderr, "walk_through: %s\n", what.c_str());
  return 1;
}

std::string Picture(const std::wstring& folder, const wchar_t* name) {
  std::wstring path = folder + L"\\" + name;
  return SaveScreenshot(path) ? Narrow(name) : "(no picture: " + Narrow(name) + ")";
}

std::string Indented(const std::string& text) {
  std::string result = "    ";
  for (char c : text) result += c == '\n' ? std::string("\n    ") : std::string(1, c);
  return result + "\n";
}

// The last step of every walk: OK in the box on the screen, and the program's exit code, which
// must be 0.
int PressOkAndEnd(AppProcess& app, HWND box, const char* step, const char* boxName) {
  if (!PressButton(box, IDOK)) return Fail(std::string("the ") + boxName + " has no OK button");
  DWORD exitCode = WaitForExit(app, stepTimeoutMs);
  Say(std::string(step) + ". OK pressed; the program ended with exit code " +
      std::to_string(exitCode) + ".\n");
  return exitCode == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Fail("usage: walk_through.exe PROGRAM PICTURES_FOLDER [TOTAL_MB]");
  std::wstring program = BuildTreePath(argv[1]), pictures = BuildTreePath(argv[2]);
  Env env;
  if (argc > 3) {
    long long megabytes = _wtoi64(argv[3]);
    if (megabytes <= 0 || megabytes > INT64_MAX / 1048576)
      return Fail("TOTAL_MB must be a number from 1 to " + std::to_string(INT64_MAX / 1048576));
    env.push_back({testTotalPhysVariable, std::to_string(megabytes * 1048576)});
  }
  // The folder and any folder above it that is missing, or no picture can be saved.
  for (size_t at = pictures.find(L'\\', 3); at != std::wstring::npos;
       at = pictures.find(L'\\', at + 1))
    CreateDirectoryW(pictures.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(pictures.c_str(), nullptr);

  AppProcess app = StartApp(program, L"", env);
  if (!app) return Fail("cannot start " + Narrow(program));
  HWND question = WaitForMessageBox(app.pid, stepTimeoutMs);
  if (!question) return Fail("no question box");
  Sleep(300);  // painted
  // Below 128 MB (or with a file missing) the program refuses to start with its error box.
  if (TextOf(question) == errorCaption) {
    Say("1. The program refuses to start, " + Picture(pictures, L"1-error.png") + ":\n" +
        Indented(Utf8(MessageBoxText(question))));
    return PressOkAndEnd(app, question, "2", "error box");
  }
  Say("1. The question, " + Picture(pictures, L"1-question.png") + ":\n" +
      Indented(Utf8(MessageBoxText(question))));
  if (!PressButton(question, IDYES)) return Fail("the question has no Yes button");
  Say("   answered Yes.\n");

  // With no helpers to run (the plan is empty from 8320 MB on) the dialog is up for some
  // milliseconds only: look often, and picture it as soon as it has been painted.
  HWND dialog = nullptr;
  PollUntil(
      stepTimeoutMs,
      [&] {
        dialog = FindRunWindows(app.pid).dialog;
        return dialog || WaitForMessageBox(app.pid, 0, question);  // a box instead
      },
      5);
  if (!dialog)
    return Fail(
        "no dialog; the program showed " +
        (WaitForMessageBox(app.pid, 0, question)
             ? "the box \"" + Utf8(MessageBoxText(WaitForMessageBox(app.pid, 0, question))) + "\""
             : std::string("nothing")));
  Sleep(argc > 3 ? 500 : 30);  // painted, the marquee moving
  std::wstring dialogPicture = pictures + L"\\2-dialog.png";
  bool pictured = SaveScreenshot(dialogPicture);
  if (pictured && IsWindowVisible(dialog) && !WaitForMessageBox(app.pid, 0, question)) {
    Say("2. The dialog over the dimmed desktop, 2-dialog.png; helpers (" ORDALIX_HELPER_FILE
        ") running: " +
        std::to_string(ChildProcessIds(app.pid, helperFileWide).size()) + ".\n");
  } else {
    DeleteFileW(dialogPicture.c_str());
    Say("2. The dialog over the dimmed desktop was up for a moment only: no helpers to run with\n"
        "   this much memory (none from 8320 MB on). scripts/run --memory 2048 shows it while "
        "four\n"
        "   helpers run.\n");
  }

  HWND result = WaitForMessageBox(app.pid, runTimeoutMs, question);
  if (!result) return Fail("no result box");
  Sleep(300);
  Say("3. The result, " + Picture(pictures, L"3-result.png") + ":\n" +
      Indented(Utf8(MessageBoxText(result))));
  return PressOkAndEnd(app, result, "4", "result box");
}
