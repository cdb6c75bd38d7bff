// The progress dialog from outside: its windows and gadgets while a run goes on, the state when
// the result is shown, a cancel answered No and then Yes, and a close event.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/rect_text.h"
#include "tests/support/result_flow.h"
#include "tests/support/stand_in_runs.h"
#include "tests/support/step_timeout.h"

namespace {

const std::string appTitle = WindowTitle(productName, productVersion);

}  // namespace

TEST(ProgressDialog, FramedDialogOverTheBackdropThenTheResult) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  CleaningRun run;
  // Memory in use: 512 MB before, 511 MB after (the queries of the checks, snapshotBefore, the
  // worker and snapshotAfter).
  ASSERT_TRUE(
      StartStandInRun(run, L"dialog_layout", 4000,
                      {{testAvailPhysVariable, "536870912,536870912,536870912,537919488"}}));
  EXPECT_TRUE(WaitUntilDrawn(run.dialog, stepTimeoutMs));
  SaveScreenshot(L"progress_dialog.png");

  struct Expected {
    HWND window;
    DWORD style;  // of WS_POPUP, WS_MAXIMIZE, WS_CAPTION, WS_BORDER, WS_DISABLED
    RECT rect;
    bool topmost;
  } windows[] = {
      {run.backdrop, WS_POPUP | WS_MAXIMIZE | WS_DISABLED, {0, 0, 1024, 768}, true},
      {run.dialog, WS_POPUP, {262, 184, 762, 584}, true},  // owned by a topmost window: topmost too
  };
  for (const Expected& w : windows) {
    SCOPED_TRACE(w.window == run.backdrop ? "backdrop" : "dialog");
    EXPECT_EQ(TextOf(w.window), appTitle);
    EXPECT_EQ((DWORD)GetWindowLongW(w.window, GWL_STYLE) &
                  (WS_POPUP | WS_MAXIMIZE | WS_CAPTION | WS_BORDER | WS_DISABLED),
              w.style);
    EXPECT_EQ(GetWindowLongW(w.window, GWL_EXSTYLE) & ~WS_EX_TOPMOST, 0);
    EXPECT_EQ((GetWindowLongW(w.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, w.topmost);
    RECT r;
    GetWindowRect(w.window, &r);
    EXPECT_TRUE(EqualRect(&r, &w.rect)) << RectText(r);
  }
  EXPECT_EQ(OwnerOf(run.dialog), run.backdrop);
  EXPECT_EQ(OwnerOf(run.backdrop), (HWND)0);

  struct Gadget {
    int id;
    const char* className;
    RECT rect;
    std::string text;
    DWORD style;  // bits that must be set
  } gadgets[] = {
      {Banner1View, "Static", {0, 0, 50, 400}, "", SS_NOTIFY},
      {Banner2View, "Static", {50, 0, 450, 60}, "", SS_NOTIFY},
      {Banner3View, "Static", {450, 0, 500, 400}, "", SS_NOTIFY},
      {Banner4View, "Static", {50, 350, 450, 400}, "", SS_NOTIFY},
      {InfoText, "Static", {60, 60, 440, 120}, infoText, SS_LEFT},
      {ProgressBar, "msctls_progress32", {60, 130, 440, 150}, "", PBS_MARQUEE},
      {CancelButton, "Button", {340, 320, 440, 340}, cancelCaption, WS_TABSTOP},
  };
  std::vector<ControlInfo> controls = ChildControls(run.dialog);
  EXPECT_EQ(controls.size(), 7u);
  for (const Gadget& g : gadgets) {
    SCOPED_TRACE("gadget " + std::to_string(g.id));
    const ControlInfo* c = ControlWithId(controls, g.id);
    ASSERT_TRUE(c);
    EXPECT_STRCASEEQ(c->className.c_str(), g.className);
    EXPECT_TRUE(EqualRect(&c->rect, &g.rect)) << RectText(c->rect);
    EXPECT_EQ(c->text, g.text);
    EXPECT_EQ((DWORD)c->style & (WS_CHILD | WS_VISIBLE | WS_BORDER | g.style),
              WS_CHILD | WS_VISIBLE | g.style);
  }
  std::vector<ControlInfo> backdropControls = ChildControls(run.backdrop);
  ASSERT_EQ(backdropControls.size(), 1u);
  EXPECT_EQ(backdropControls[0].id, BackdropView);
  RECT screen = {0, 0, 1024, 768};
  EXPECT_TRUE(EqualRect(&backdropControls[0].rect, &screen));

  // Clicks on a banner and on the text are gadget events that the loop ignores.
  for (int id : {Banner1View, InfoText}) {
    HWND gadget = ControlWithId(controls, id)->hwnd;
    PostMessageW(gadget, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(gadget, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  EXPECT_TRUE(HoldsFor(absenceCheckMs, [&] { return !WaitForMessageBox(run.app.pid, 0); }))
      << "a box after clicks on a banner and the text";

  // Completion: the result box is all that shows.
  HWND result = WaitForMessageBox(run.app.pid, 3 * stepTimeoutMs);
  ASSERT_TRUE(result) << "no result";
  MessageBoxInfo box = DescribeMessageBox(result);
  EXPECT_EQ(box.caption, appTitle);
  EXPECT_EQ(box.text, "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: 1 MB");
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_TRUE(MessageBoxIconIs(result, IDI_ASTERISK));
  EXPECT_FALSE(IsWindow(run.dialog));
  ASSERT_TRUE(IsWindow(run.backdrop));
  RECT r;
  GetWindowRect(run.backdrop, &r);
  RECT nothing = {0, 0, 0, 0};
  EXPECT_TRUE(EqualRect(&r, &nothing)) << RectText(r);
  EXPECT_FALSE(GetWindowLongW(run.backdrop, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowEnabled(run.backdrop));
  EXPECT_EQ(ChildControls(run.backdrop).size(), 0u);  // the backdrop view is freed
  SaveScreenshot(L"progress_result.png");
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), 0u);
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
}

TEST(ProgressDialog, CancelAnsweredNoGoesOnAndYesEndsHelpersAndProgram) {
  CleaningRun run;
  ASSERT_TRUE(StartStandInRun(run, L"dialog_cancel", 60000));
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    HWND question = AskToCancel(run);
    ASSERT_TRUE(question);
    MessageBoxInfo box = DescribeMessageBox(question);
    EXPECT_EQ(box.caption, appTitle);
    EXPECT_EQ(box.text, cancelQuestionText);
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_TRUE(MessageBoxIconIs(question, IDI_QUESTION));
    EXPECT_EQ(box.owner, run.dialog);
    ASSERT_TRUE(PressButton(question, answer));
    if (answer == IDYES) break;
    ASSERT_TRUE(WaitUntilGone(question, stepTimeoutMs));
    // The run goes on as before: the dialog up, no box, every helper running.
    EXPECT_TRUE(HoldsFor(absenceCheckMs, [&] {
      bool helpersRun = true;
      for (HANDLE helper : run.helpers)
        helpersRun = helpersRun && WaitForSingleObject(helper, 0) == WAIT_TIMEOUT;
      return IsWindowVisible(run.dialog) && !WaitForMessageBox(run.app.pid, 0) && helpersRun;
    })) << "the run did not go on after No";
  }
  // Yes: no result box holds the program up, and every helper was terminated.
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0xFFFFFFFFu);
}

TEST(ProgressDialog, CloseEventEndsTheProgramAtOnceWhileHelpersRunOn) {
  for (int window : {1, 0}) {
    SCOPED_TRACE("WM_CLOSE to window " + std::to_string(window));
    CleaningRun run;
    ASSERT_TRUE(StartStandInRun(run, L"dialog_close", 3000));
    // Held, the helpers cannot end before the program, however late it ends: a program that
    // waited for them would not end at all, one that ended them leaves them killed.
    for (HANDLE helper : run.helpers) EXPECT_GT(HoldProcess(helper, true), 0);
    PostMessageW(window ? run.dialog : run.backdrop, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
    for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), STILL_ACTIVE);
    for (HANDLE helper : run.helpers) HoldProcess(helper, false);
    for (HANDLE helper : run.helpers)
      EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0u);  // by themselves
  }
}

TEST(ProgressDialog, RunThatEndsWhileTheCancelQuestionIsOpen) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    CleaningRun run;
    ASSERT_TRUE(StartStandInRun(run, L"dialog_cancel_late", 500));
    HWND question = AskToCancel(run);
    ASSERT_TRUE(question);
    for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, stepTimeoutMs), 0u);
    // The worker sees them end; the question stays until it is answered.
    EXPECT_TRUE(HoldsFor(absenceCheckMs, [&] { return IsWindowVisible(question) != FALSE; }))
        << "the end of the run took the question away";
    ASSERT_TRUE(PressButton(question, answer));
    if (answer == IDYES) {
      EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);  // no result box
      continue;
    }
    ASSERT_TRUE(WaitUntilGone(question, stepTimeoutMs));
    EXPECT_EQ(ExpectResultThenOk(run.app, stepTimeoutMs).text.substr(0, 31),
              "Der Vorgang wurde abgeschlossen");
    EXPECT_FALSE(IsWindow(run.dialog));
  }
}
