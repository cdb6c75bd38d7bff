// The question before the run and the product information behind its Help button, driven from
// outside as a user would: buttons clicked, real keys pressed.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"
#include "tests/support/rect_text.h"
#include "tests/support/step_timeout.h"
#include "toolkit/gdi.h"
#include "toolkit/toolkit.h"

namespace {

const std::string appTitle = WindowTitle(productName, productVersion);
const std::string productInfoText = appTitle + productInfoBlock;

// Under Wine 8, SendInput from this process reaches the foreground window of another process
// as a real key (F1 raises WM_HELP), which a posted WM_KEYDOWN does not.
void PressKeys(HWND window, std::initializer_list<WORD> keys) {
  SetForegroundWindow(window);
  std::vector<INPUT> input;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    input.push_back(down);
  }
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(up);
  }
  SendInput((UINT)input.size(), input.data(), sizeof(INPUT));
}

std::vector<HWND> BoxesCaptioned(DWORD pid, const std::string& caption) {
  std::vector<HWND> boxes;
  for (HWND window : TopLevelWindows(pid))
    if (ClassOf(window) == "#32770" && TextOf(window) == caption) boxes.push_back(window);
  return boxes;
}

// The first box of the process with that caption, waiting up to timeoutMs for one.
HWND WaitForBoxCaptioned(DWORD pid, const std::string& caption, DWORD timeoutMs) {
  return PollUntil(
      timeoutMs,
      [&]() -> HWND {
        std::vector<HWND> boxes = BoxesCaptioned(pid, caption);
        return boxes.empty() ? nullptr : boxes[0];
      },
      20);
}

HWND WaitForInfoBox(DWORD pid) {
  return WaitForBoxCaptioned(pid, productInfoCaption, stepTimeoutMs);
}

// The information box as it must look; closed with OK, after which no second one follows (a
// help event handled twice would open it again at once).
void CloseInfoBox(DWORD pid, HWND info, HWND confirmation) {
  ASSERT_TRUE(info) << "no information box";
  MessageBoxInfo shown = DescribeMessageBox(info);
  EXPECT_EQ(shown.text, productInfoText);
  EXPECT_EQ(shown.text.substr(0, appTitle.size() + 1), appTitle + "\r");
  EXPECT_EQ(shown.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(MessageBoxIconIs(info, IDI_ASTERISK));
  EXPECT_EQ(BoxesCaptioned(pid, productInfoCaption).size(), 1u);
  ASSERT_TRUE(PressButton(info, IDOK));
  ASSERT_TRUE(WaitUntilGone(info, stepTimeoutMs));
  Sleep(300);
  EXPECT_TRUE(BoxesCaptioned(pid, productInfoCaption).empty()) << "information box again";
  EXPECT_TRUE(IsWindowVisible(confirmation)) << "confirmation box gone";
}

// Answers No and watches the rest of the run: the program ends with 0 and never shows anything
// but message boxes.
void AnswerNo(AppProcess& app, HWND box) {
  ASSERT_TRUE(PressButton(box, IDNO));
  WatchUntilExit(
      app.process, stepTimeoutMs,
      [&] {
        for (HWND window : TopLevelWindows(app.pid)) {
          std::string windowClass = ClassOf(window);
          if (windowClass.empty() && !IsWindow(window)) continue;  // gone since it was listed
          EXPECT_EQ(windowClass, "#32770") << "a window opened: " << TextOf(window);
        }
      },
      5);
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
  EXPECT_TRUE(ProcessIdsNamed(helperFileWide).empty());
}

struct QuestionRun {
  AppProcess app;
  HWND box = nullptr;
};

// The real program (its plan is empty under Wine, so nothing but No is ever answered there).
QuestionRun StartAndWaitForQuestion(const wchar_t* folderName) {
  QuestionRun run;
  run.app = StartApp(AppExePath(StageFolder(folderName, false), false));
  if (run.app) run.box = WaitForMessageBox(run.app.pid, stepTimeoutMs);
  return run;
}

}  // namespace

TEST(Confirmation, AsksWithYesNoHelpAndTheInformationIcon) {
  QuestionRun run = StartAndWaitForQuestion(L"confirm_looks");
  ASSERT_TRUE(run.box);
  MessageBoxInfo shown = DescribeMessageBox(run.box);
  EXPECT_EQ(shown.caption, appTitle);
  EXPECT_EQ(shown.text, confirmationText);
  EXPECT_EQ(shown.buttons, (std::vector<int>{IDYES, IDNO, IDHELP}));
  EXPECT_TRUE(MessageBoxIconIs(run.box, IDI_ASTERISK));
  EXPECT_EQ(shown.owner, nullptr);
  EXPECT_EQ(TopLevelWindows(run.app.pid).size(), 1u);
  SaveScreenshot(L"confirmation_box.png");
  AnswerNo(run.app, run.box);
}

namespace {

// Asks the question for help as `askHelp` does, pictures the information box when `picture`
// names a file, closes it with OK and answers No.
void HelpThenOkThenNo(const wchar_t* folderName, void (*askHelp)(HWND box),
                      const wchar_t* picture = nullptr) {
  QuestionRun run = StartAndWaitForQuestion(folderName);
  ASSERT_TRUE(run.box);
  askHelp(run.box);
  if (testing::Test::HasFatalFailure()) return;
  HWND info = WaitForInfoBox(run.app.pid);
  if (picture) SaveScreenshot(picture);
  CloseInfoBox(run.app.pid, info, run.box);
  AnswerNo(run.app, run.box);
}

}  // namespace

TEST(Confirmation, HelpThenOkThenNoEndsWithoutAnyWindow) {
  HelpThenOkThenNo(
      L"confirm_help_no", [](HWND box) { ASSERT_TRUE(PressButton(box, IDHELP)); },
      L"confirmation_info_box.png");
}

namespace {

// What the information box's text needs in the message boxes' font at the static's width.
SIZE NeededTextSize(const ControlInfo& text) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  TkFont font(CreateFontIndirectW(&metrics.lfMessageFont));
  std::wstring unicode(text.text.size(), L'\0');
  MultiByteToWideChar(1252, 0, text.text.data(), (int)text.text.size(), &unicode[0],
                      (int)unicode.size());
  RECT needed = {0, 0, text.rect.right - text.rect.left, 0};
  {
    TkScreenDc dc;
    TkSelection selected(dc, font);
    DrawTextW(dc, unicode.c_str(), (int)unicode.size(), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  }
  return SIZE{needed.right - needed.left, needed.bottom - needed.top};
}

}  // namespace

// With the widest contact line that the build takes, the information box lies inside the
// screen, icon, button and every line of its text with it; a word that the box cannot break
// would otherwise widen it past the screen's edges.
TEST(Confirmation, TheWidestContactLineKeepsTheInformationBoxOnTheScreen) {
  std::wstring folder = StageFolder(L"confirm_widest_contact", false);
  ASSERT_TRUE(CopyFileW(BuildTreePath(ORDALIX_WIDEST_CONTACT).c_str(),
                        AppExePath(folder, false).c_str(), FALSE));
  QuestionRun run;
  run.app = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(run.app);
  run.box = WaitForMessageBox(run.app.pid, stepTimeoutMs);
  ASSERT_TRUE(run.box);
  ASSERT_TRUE(PressButton(run.box, IDHELP));
  HWND info = WaitForInfoBox(run.app.pid);
  ASSERT_TRUE(info);
  SaveScreenshot(L"information_box_widest_contact.png");

  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  auto inside = [&screen](const RECT& r) {
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right &&
           r.bottom <= screen.bottom;
  };
  RECT box;
  ASSERT_TRUE(GetWindowRect(info, &box));
  EXPECT_TRUE(inside(box)) << RectText(box) << " on a screen of " << RectText(screen);
  bool sawIcon = false, sawText = false;
  for (ControlInfo& control : ChildControls(info)) {
    if (!IsWindowVisible(control.hwnd)) continue;
    RECT onScreen = control.rect;
    MapWindowPoints(info, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    EXPECT_TRUE(inside(onScreen)) << control.className << " " << control.id << " at "
                                  << RectText(onScreen);
    if (control.className == "Static" && (control.style & SS_TYPEMASK) == SS_ICON) sawIcon = true;
    if (control.id == 0xFFFF) {
      sawText = true;
      EXPECT_NE(control.text.find(ORDALIX_WIDEST_CONTACT_LINE), std::string::npos) << control.text;
      SIZE needed = NeededTextSize(control);
      EXPECT_LE(needed.cx, control.rect.right - control.rect.left) << "the lines are wider";
      EXPECT_LE(needed.cy, control.rect.bottom - control.rect.top) << "a line is cut off";
    }
  }
  EXPECT_TRUE(sawIcon && sawText);
  ASSERT_TRUE(PressButton(info, IDOK));
  ASSERT_TRUE(WaitUntilGone(info, stepTimeoutMs));
  AnswerNo(run.app, run.box);
}

TEST(Confirmation, F1ShowsTheInformationBox) {
  HelpThenOkThenNo(L"confirm_f1", [](HWND box) { PressKeys(box, {VK_F1}); });
}

// Help events while the information box is up, from wherever they come, open no second box: a
// box without Help hands F1 to its owner, the confirmation box, whose callback runs again.
TEST(Confirmation, HelpWhileTheInformationBoxIsUpOpensNoSecondOne) {
  QuestionRun run = StartAndWaitForQuestion(L"confirm_one_info");
  ASSERT_TRUE(run.box);
  ASSERT_TRUE(PressButton(run.box, IDHELP));
  HWND info = WaitForInfoBox(run.app.pid);
  ASSERT_TRUE(info) << "no information box";
  // WM_HELP is sent from a thread of ours with a deadline: a box opened in the callback would
  // keep the sender waiting until that box is closed.
  auto sendHelp = [](HWND window) {
    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    DWORD_PTR result;
    SendMessageTimeoutA(window, WM_HELP, 0, (LPARAM)&help, SMTO_NORMAL, 500, &result);
  };
  struct Case {
    const char* name;
    HWND target;
    bool realKey;
  };
  const Case cases[] = {
      {"F1 in the information box", info, true},
      {"F1 in the information box again", info, true},
      {"WM_HELP to the information box", info, false},
      {"WM_HELP to the confirmation box", run.box, false},
      {"F1 once more", info, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.realKey)
      PressKeys(c.target, {VK_F1});
    else
      sendHelp(c.target);
    Sleep(300);
    ASSERT_EQ(BoxesCaptioned(run.app.pid, productInfoCaption).size(), 1u);
    ASSERT_TRUE(IsWindowVisible(info));
  }
  CloseInfoBox(run.app.pid, info, run.box);
  EXPECT_EQ(TopLevelWindows(run.app.pid), std::vector<HWND>{run.box});
  AnswerNo(run.app, run.box);
}

// A Yes/No box has no Cancel: none of these may answer it (Wine would answer IDCANCEL).
TEST(Confirmation, EscAndCloseLeaveTheQuestionOpen) {
  QuestionRun run = StartAndWaitForQuestion(L"confirm_esc");
  ASSERT_TRUE(run.box);
  HWND box = run.box;
  struct Case {
    const char* name;
    void (*act)(HWND box);
  };
  const Case cases[] = {
      {"Esc", [](HWND b) { PressKeys(b, {VK_ESCAPE}); }},
      {"Alt+F4", [](HWND b) { PressKeys(b, {VK_MENU, VK_F4}); }},
      {"WM_CLOSE", [](HWND b) { PostMessageA(b, WM_CLOSE, 0, 0); }},
      {"SC_CLOSE", [](HWND b) { PostMessageA(b, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"IDCANCEL", [](HWND b) { PostCommand(b, IDCANCEL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(box);
    Sleep(300);
    ASSERT_TRUE(IsWindowVisible(box));
    ASSERT_EQ(WaitForSingleObject(run.app.process, 0), (DWORD)WAIT_TIMEOUT);
  }
  AnswerNo(run.app, box);
}

// Help any number of times, one box after the other; then Yes still starts the run.
TEST(Confirmation, HelpThreeTimesThenYesStartsTheRun) {
  CleaningRun run;
  ASSERT_TRUE(StartToQuestion(run, StageFolder(L"confirm_help_yes", true),
                              {{testTotalPhysVariable, "134217728"}}, stepTimeoutMs));
  AppProcess& app = run.app;
  HWND box = run.question;
  for (int click = 1; click <= 3; click++) {
    SCOPED_TRACE(click);
    ASSERT_TRUE(PressButton(box, IDHELP));
    CloseInfoBox(app.pid, WaitForInfoBox(app.pid), box);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(PressButton(box, IDYES));
  ASSERT_TRUE(WaitForWindow(app.pid, TkWindowClass, stepTimeoutMs)) << "no progress dialog";
  HWND result = WaitForBoxCaptioned(app.pid, appTitle, 3 * stepTimeoutMs);
  ASSERT_TRUE(result) << "no result message";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
}
