// The driver itself, on windows and processes whose behaviour we know.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "driver/driver.h"
#include "testbuild/test_environment.h"
#include "tests/support/step_timeout.h"

namespace {

std::wstring Cmd() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system) + L"\\cmd.exe";
}

}  // namespace

// Message boxes of our own process, read back through the driver exactly as a test reads the
// program's: the icon check must tell the three icons apart.
TEST(Harness, ReadsAndPressesMessageBoxes) {
  struct Case {
    unsigned style;
    std::vector<int> buttons;
    LPCSTR icon;
    LPCSTR otherIcon;
    int press;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONERROR, {IDOK}, IDI_HAND, IDI_ASTERISK, IDOK},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDI_QUESTION, IDI_HAND, IDNO},
      {MB_OK | MB_ICONINFORMATION, {IDOK}, IDI_ASTERISK, IDI_QUESTION, IDOK},
  };
  const char text[] =
      "Sie haben nicht gen\xFC"
      "gend \xC4pfel.\rZweite Zeile";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    auto reply = std::make_shared<int>(-1);  // the thread may outlive this pass, see below
    unsigned style = c.style;
    std::thread shower([=] { *reply = MessageBoxA(nullptr, text, "Fehler", style); });
    HWND box = WaitForMessageBox(GetCurrentProcessId(), 5000);
    if (!box) shower.detach();  // a box that never came cannot be waited for
    ASSERT_TRUE(box);
    MessageBoxInfo info = DescribeMessageBox(box);
    EXPECT_EQ(info.caption, "Fehler");
    EXPECT_EQ(info.text, text);
    EXPECT_EQ(info.buttons, c.buttons);
    EXPECT_TRUE(info.hasIcon);
    EXPECT_EQ(info.owner, nullptr);
    EXPECT_TRUE(MessageBoxIconIs(box, c.icon));
    EXPECT_FALSE(MessageBoxIconIs(box, c.otherIcon));
    if (c.style == (MB_OK | MB_ICONERROR)) {
      EXPECT_TRUE(SaveScreenshot(L"harness_error_box.png"));
    }
    EXPECT_TRUE(PressButton(box, c.press));
    if (!WaitUntilGone(box, 5000)) {
      shower.detach();  // joining would wait for good
      FAIL() << "the box did not close";
    }
    shower.join();
    EXPECT_EQ(*reply, c.press);
  }
}

// Extra variables reach the child, ORDALIX_TEST_* of ours never do, and the exit code keeps all
// 32 bits.
TEST(Harness, StartsWithEnvironmentAndReadsRealExitCode) {
  SetEnvironmentVariableW(Widen(testTotalPhysVariable).c_str(), L"1");
  std::wstring folder = EmptyFolder(L"harness");
  struct Case {
    std::wstring script;
    Env env;
    DWORD exitCode;
  };
  const std::wstring ifOurs = L"if defined " + Widen(testTotalPhysVariable);
  const Case cases[] = {
      {L"if \"%E2E_PROBE%\"==\"abc\" exit 3", {{"E2E_PROBE", "abc"}}, 3},
      {ifOurs + L" exit 4", {}, 0},
      {ifOurs + L" exit 5", {{testTotalPhysVariable, "7"}}, 5},
      {L"exit -1", {}, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exitCode);
    AppProcess app = StartCommandLine(Cmd(), L"cmd.exe /c " + c.script, folder, c.env);
    ASSERT_TRUE(app);
    EXPECT_EQ(WaitForExit(app, stepTimeoutMs), c.exitCode);
  }
  SetEnvironmentVariableW(Widen(testTotalPhysVariable).c_str(), nullptr);
}

// An exit code that cannot be read is a driver failure and no code a test could expect: not 0
// (ended well) and not STILL_ACTIVE (runs on).
TEST(Harness, ExitCodeOfAHandleThatCannotBeReadFails) {
  static std::vector<std::string> failures;
  failures.clear();
  AppProcess app = StartCommandLine(Cmd(), L"cmd.exe /c exit 3", EmptyFolder(L"harness_exit"));
  ASSERT_TRUE(app);
  TkHandle unwaitable;  // may read the code, may not wait
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), app.process, GetCurrentProcess(),
                              unwaitable.Out(), PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0));
  DriverFailureHandler last =
      SetDriverFailureHandler([](const std::string& what) { failures.push_back(what); });
  DWORD ofNothing = ExitCodeOf(nullptr, 0);
  DWORD ofUnwaitable = ExitCodeOf(unwaitable, stepTimeoutMs);
  DWORD ofProcess = ExitCodeOf(app.process, stepTimeoutMs);
  SetDriverFailureHandler(last);
  EXPECT_EQ(ofNothing, unreadableExitCode);
  EXPECT_EQ(ofUnwaitable, unreadableExitCode);
  EXPECT_EQ(ofProcess, 3u);
  EXPECT_EQ(failures.size(), 2u);
}

TEST(Harness, StagesAFreshFolderEachTime) {
  std::wstring folder = StageFolder(L"harness_stage", true);
  ASSERT_TRUE(WriteBytes(folder + L"\\leftover.txt", "x"));
  ASSERT_TRUE(RemovePath(folder + L"\\Grafiken"));
  folder = StageFolder(L"harness_stage", true);
  EXPECT_EQ(GetFileAttributesW((folder + L"\\leftover.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  for (const wchar_t* name :
       {L"\\OrdalixTest.exe", L"\\Vesk.exe", L"\\Grafiken\\Banner1.png", L"\\Grafiken\\Banner2.png",
        L"\\Grafiken\\Banner3.png", L"\\Grafiken\\Banner4.png"})
    EXPECT_GT(ReadBytes(folder + name).size(), 100u) << testing::Message() << name;
}

// A program that hangs (here: an error box nobody closes) is ended, so the next test starts clean.
TEST(Harness, WaitForExitEndsAProgramThatDoesNotEnd) {
  std::wstring folder = StageFolder(L"harness_hang", false);
  ASSERT_TRUE(RemovePath(folder + L"\\Vesk.exe"));
  AppProcess app = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(WaitForMessageBox(app.pid, stepTimeoutMs));
  EXPECT_EQ(WaitForExit(app, 100), (DWORD)STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(app.process, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(TopLevelWindows(app.pid).empty());
}
