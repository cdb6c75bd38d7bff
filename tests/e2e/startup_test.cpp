// Start-up of the real program: the "Fehler" boxes, their order, and the way on when every
// check passes. Each test starts the program from a staged copy of its folder.
#include <gtest/gtest.h>

#include <functional>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"
#include "tests/support/step_timeout.h"

namespace {

// One byte short of 128 MB (128 * 1048576 = 134217728), so this value and mb128 sit on either side
// of the memory check's limit: this one must bring the error box, the other must pass.
const char mb127[] = "134217727";
const char mb128[] = "134217728";

using Prepare = std::function<void(const std::wstring& folder)>;

// A failed ASSERT leaves only this function, not the test, so tests look at HasFatalFailure after
// preparing a folder. Also used for the whole Grafiken folder, not just for single files.
void Remove(const std::wstring& folder, const wchar_t* name) {
  ASSERT_TRUE(RemovePath(folder + L"\\" + name));
}

void Replace(const std::wstring& folder, const wchar_t* name, const std::string& bytes) {
  ASSERT_TRUE(WriteBytes(folder + L"\\" + name, bytes));
}

// A valid banner of the folder, damaged by `damage`.
void Damage(const std::wstring& folder, const wchar_t* name,
            const std::function<void(std::string&)>& damage) {
  std::string bytes = ReadBytes(folder + L"\\" + name);
  // Keeps the fixed offsets of the damage functions inside the data. The highest is 29, the first
  // byte of the header CRC: 8 bytes of signature, 8 of chunk length and type, 13 of IHDR data.
  ASSERT_GT(bytes.size(), 64u);
  damage(bytes);
  Replace(folder, name, bytes);
}

Prepare RemoveFile(const wchar_t* name) {
  return [name](const std::wstring& folder) { Remove(folder, name); };
}

// The bytes are copied into the closure because it runs later, when the case's turn comes. The
// name is kept as a bare pointer, so it must outlive the table, as a string literal does.
Prepare ReplaceFile(const wchar_t* name, std::string bytes) {
  return [name, bytes](const std::wstring& folder) { Replace(folder, name, bytes); };
}

Prepare DamageFile(const wchar_t* name, void (*damage)(std::string&)) {
  return [name, damage](const std::wstring& folder) { Damage(folder, name, damage); };
}

// The file has to go first, since CreateDirectoryW fails while the name is taken. What remains is
// a path that exists but cannot be read as a file.
Prepare FolderInstead(const wchar_t* name) {
  return [name](const std::wstring& folder) {
    Remove(folder, name);
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\" + name).c_str(), nullptr));
  };
}

// Shows the box of `expectedText` as a proper error box, closes it with OK, and ends with exit
// code 0 without showing anything else.
void ExpectOnlyErrorBox(AppProcess& app, const char* expectedText, const wchar_t* screenshot) {
  ASSERT_TRUE(app) << "program did not start";
  HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
  ASSERT_TRUE(box) << "no message box; exit code " << WaitForExit(app, 0);
  if (screenshot) SaveScreenshot(screenshot);
  MessageBoxInfo info = DescribeMessageBox(box);
  EXPECT_EQ(info.caption, errorCaption);
  EXPECT_EQ(info.text, expectedText);
  EXPECT_EQ(info.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(MessageBoxIconIs(box, IDI_HAND)) << "not the stop icon";
  EXPECT_EQ(info.owner, nullptr);
  // The box itself is the one window counted, so a main window already created behind it would
  // fail here.
  EXPECT_EQ(TopLevelWindows(app.pid).size(), 1u) << "more than the box is shown";

  ASSERT_TRUE(PressButton(box, IDOK));
  // Until the program has ended, or a second box has followed.
  PollUntil(
      stepTimeoutMs,
      [&] {
        // Anything but a timeout stops the poll, a failed wait included, so a bad handle does not
        // use up the whole step timeout.
        if (WaitForSingleObject(app.process, 0) != WAIT_TIMEOUT) return true;
        HWND next = WaitForMessageBox(app.pid, 0);
        // The box just answered may still be found for a moment while it closes; only a different
        // window counts as a second box.
        if (!next || next == box) return false;
        ADD_FAILURE() << "a second box followed: \"" << TextOf(next) << "\" / \""
                      << MessageBoxText(next) << "\"";
        // Ends the poll at once: with another box open the program would not exit by itself, and
        // waiting out the timeout would add nothing to the failure already recorded.
        return true;
      },
      20);
  // The poll above has done the waiting, so the exit code is read without a further wait.
  EXPECT_EQ(WaitForExit(app, 0), 0u);
}

// One folder state and the text it must lead to. Cases that set a test variable in env also set
// testBuild; the others run the normal build. An empty prepare leaves the staged folder as it is.
struct ErrorCase {
  const char* name;
  bool testBuild;
  Env env;
  Prepare prepare;
  const char* text;
};

}  // namespace

TEST(StartUp, EachFailedCheckShowsItsErrorBoxAndEndsWithZero) {
  const ErrorCase cases[] = {
      {"Vesk.exe missing", false, {}, RemoveFile(helperFileWide), helperMissingText},
      {"127 MB", true, {{testTotalPhysVariable, mb127}}, nullptr, notEnoughMemoryText},
      {"Banner1 missing", false, {}, RemoveFile(L"Grafiken\\Banner1.png"), banner1FailedText},
      {"Banner3 missing", false, {}, RemoveFile(L"Grafiken\\Banner3.png"), banner3FailedText},
      {"Banner4 missing", false, {}, RemoveFile(L"Grafiken\\Banner4.png"), banner4FailedText},
      {"Banner2 missing, the others loaded first",
       false,
       {},
       RemoveFile(L"Grafiken\\Banner2.png"),
       banner2FailedText},
      {"Banner1 empty", false, {}, ReplaceFile(L"Grafiken\\Banner1.png", ""), banner1FailedText},
      {"Banner1 a folder", false, {}, FolderInstead(L"Grafiken\\Banner1.png"), banner1FailedText},
      {"Banner3 truncated",
       false,
       {},
       DamageFile(L"Grafiken\\Banner3.png", [](std::string& b) { b.resize(b.size() / 2); }),
       banner3FailedText},
      {"Banner4 bad signature",
       false,
       {},
       DamageFile(L"Grafiken\\Banner4.png", [](std::string& b) { b[1] = 'X'; }),
       banner4FailedText},
      {"Banner2 bad header CRC",
       false,
       {},
       DamageFile(L"Grafiken\\Banner2.png", [](std::string& b) { b[29] ^= 0x55; }),
       banner2FailedText},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"startup_error", c.testBuild);
    // The memory case has no prepare, and calling an empty std::function would throw.
    if (c.prepare) c.prepare(folder);
    // Stops before the program is started in a half-prepared folder. It also ends the test here if
    // the previous case failed fatally inside ExpectOnlyErrorBox.
    if (HasFatalFailure()) return;
    AppProcess app = StartApp(AppExePath(folder, c.testBuild), L"", c.env);
    // The comparison is of addresses, not characters: it holds because the table stores the same
    // constant. Only the first case matches, so the screenshot is written once.
    ExpectOnlyErrorBox(app, c.text,
                       c.text == helperMissingText ? L"startup_vesk_missing.png" : nullptr);
  }
}

// The checks run in the order Vesk.exe, memory, Banner1, Banner3, Banner4, Banner2 and stop at
// the first failure.
TEST(StartUp, OnlyTheFirstFailedCheckIsReported) {
  // Each case breaks at least two checks and expects the text of the earlier one. In the last,
  // Banner4 and Banner2 are both corrupt and Banner4 is reported, which a check in numerical order
  // would get wrong.
  const ErrorCase cases[] = {
      {"Vesk.exe missing and 127 MB",
       true,
       {{testTotalPhysVariable, mb127}},
       RemoveFile(helperFileWide),
       helperMissingText},
      {"127 MB and all banners missing",
       true,
       {{testTotalPhysVariable, mb127}},
       RemoveFile(L"Grafiken"),
       notEnoughMemoryText},
      {"Banner1 and Banner2 missing",
       false,
       {},
       [](const std::wstring& f) {
         Remove(f, L"Grafiken\\Banner1.png");
         Remove(f, L"Grafiken\\Banner2.png");
       },
       banner1FailedText},
      {"Banner4 and Banner2 corrupt",
       false,
       {},
       [](const std::wstring& f) {
         Replace(f, L"Grafiken\\Banner4.png", "not a picture");
         Replace(f, L"Grafiken\\Banner2.png", "not a picture");
       },
       banner4FailedText},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"startup_order", c.testBuild);
    // Called without a test for empty, unlike in the other loops: every case in this table must
    // have a prepare.
    c.prepare(folder);
    if (HasFatalFailure()) return;
    AppProcess app = StartApp(AppExePath(folder, c.testBuild), L"", c.env);
    ExpectOnlyErrorBox(app, c.text, nullptr);
  }
}

// The program finds its files next to itself, whatever the current directory holds.
TEST(StartUp, FilesAreFoundNextToTheProgramNotInTheCurrentDirectory) {
  // The current directory is a complete copy, while the program's own folder lacks Vesk.exe. A
  // lookup in the current directory would find the file and no error box would come.
  std::wstring full = StageFolder(L"startup_cwd_full", false);
  std::wstring program = StageFolder(L"startup_cwd_program", false);
  Remove(program, helperFileWide);
  AppProcess app = StartApp(AppExePath(program, false), full);
  ExpectOnlyErrorBox(app, helperMissingText, nullptr);
}

namespace {
struct PassCase {
  const char* name;
  bool testBuild;
  Env env;
  Prepare prepare;
  bool elsewhere;  // started with an empty folder as current directory
};
}  // namespace

// When every check passes, the next thing shown is the confirmation box; No ends the run with 0.
TEST(StartUp, PassingChecksLeadToTheConfirmationBox) {
  // The two odd Vesk.exe cases fix how little the start-up check asks: a folder or an empty file
  // of that name passes, whereas the same states of Banner1 are errors.
  const PassCase cases[] = {
      {"everything in place", false, {}, nullptr, false},
      {"exactly 128 MB", true, {{testTotalPhysVariable, mb128}}, nullptr, false},
      {"Vesk.exe a folder", false, {}, FolderInstead(helperFileWide), false},
      {"Vesk.exe of 0 bytes", false, {}, ReplaceFile(helperFileWide, ""), false},
      {"current directory elsewhere", false, {}, nullptr, true},
  };
  const std::string title = WindowTitle(productName, productVersion);
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"startup_pass", c.testBuild);
    if (c.prepare) c.prepare(folder);
    if (HasFatalFailure()) return;
    std::wstring currentDir = c.elsewhere ? EmptyFolder(L"startup_elsewhere") : L"";
    AppProcess app = StartApp(AppExePath(folder, c.testBuild), currentDir, c.env);
    ASSERT_TRUE(app);
    HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
    ASSERT_TRUE(box) << "no box at all; exit code " << WaitForExit(app, 0);
    MessageBoxInfo info = DescribeMessageBox(box);
    // An error box would also be picked up by the wait above; its caption differs, and the printed
    // text then tells which check failed.
    EXPECT_EQ(info.caption, title) << "text: " << info.text;
    EXPECT_EQ(info.text, confirmationText);
    ASSERT_TRUE(PressButton(box, IDNO));
    EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
  }
}
