// The progress dialog from outside: its windows and gadgets while a run goes on, the state when
// the result is shown, a cancel answered No and then Yes, and a close event.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/dialog_scale.h"
#include "frontend/helper_file.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/rect_text.h"
#include "tests/support/step_timeout.h"
#include "toolkit/gdi.h"
#include "toolkit/geometry.h"
#include "toolkit/handle.h"

namespace {

const std::string appTitle = WindowTitle(productName, productVersion);
// A run of the test build whose helpers are the stand-in that sleeps helperMs, so that it lasts
// as long as the test needs: up to the question, in a fresh folder.
bool StartStandInToQuestion(CleaningRun& run, const wchar_t* name, unsigned helperMs,
                            Env env = {}) {
  std::wstring folder = StageFolder(name, true);
  env.push_back({standInSleepMsVariable, std::to_string(helperMs)});
  return UseHelper(folder, ORDALIX_STAND_IN_HELPER) &&
         StartToQuestion(run, folder, env, stepTimeoutMs);
}

// The same answered Yes: two helpers, the dialog up.
bool StartStandInRun(CleaningRun& run, const wchar_t* name, unsigned helperMs, Env env = {}) {
  return StartStandInToQuestion(run, name, helperMs, env) && AnswerYes(run, stepTimeoutMs) &&
         WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 2, stepTimeoutMs);
}

const ControlInfo* Control(const std::vector<ControlInfo>& controls, int id) {
  for (const ControlInfo& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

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
  Sleep(300);  // painted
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
    const ControlInfo* c = Control(controls, g.id);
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
    HWND gadget = Control(controls, id)->hwnd;
    PostMessageW(gadget, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(gadget, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  Sleep(300);
  EXPECT_EQ(WaitForMessageBox(run.app.pid, 0), (HWND)0);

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
    Sleep(200);
    EXPECT_TRUE(IsWindowVisible(run.dialog));
    EXPECT_EQ(WaitForMessageBox(run.app.pid, 0), (HWND)0);
    for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), STILL_ACTIVE);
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
    Sleep(200);  // the worker has seen them end
    EXPECT_TRUE(IsWindowVisible(question));
    ASSERT_TRUE(PressButton(question, answer));
    if (answer == IDYES) {
      EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);  // no result box
      continue;
    }
    ASSERT_TRUE(WaitUntilGone(question, stepTimeoutMs));
    HWND result = WaitForMessageBox(run.app.pid, stepTimeoutMs);
    ASSERT_TRUE(result) << "no result after No";
    EXPECT_EQ(MessageBoxText(result).substr(0, 31), "Der Vorgang wurde abgeschlossen");
    EXPECT_FALSE(IsWindow(run.dialog));
    ASSERT_TRUE(PressButton(result, IDOK));
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  }
}

namespace {

// Every file and folder under root with its size and time of last writing.
void ListFolder(const std::wstring& root, std::vector<std::wstring>& listing) {
  WIN32_FIND_DATAW found;
  TkFindHandle search(FindFirstFileW((root + L"\\*").c_str(), &found));
  if (!search) return;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    listing.push_back(root + L"\\" + name + L" " + std::to_wstring(found.nFileSizeLow) + L" " +
                      std::to_wstring(found.ftLastWriteTime.dwLowDateTime));
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListFolder(root + L"\\" + name, listing);
  } while (FindNextFileW(search, &found));
}

}  // namespace

// Started again while it asks and while it runs: the second start shows nothing, brings the
// first one's window to the front, writes nothing and ends with 0, and the first goes on.
TEST(SecondStart, ShowsNothingAndBringsTheRunningOneToTheFront) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "while it runs" : "while it asks");
    CleaningRun run;
    if (running)
      ASSERT_TRUE(StartStandInRun(run, L"second_start_run", 60000));
    else
      ASSERT_TRUE(StartStandInToQuestion(run, L"second_start_ask", 60000));
    HWND front = running ? run.dialog : run.question;
    // As a set: bringing the dialog to the front may put it above the backdrop again.
    std::vector<HWND> firstWindows = TopLevelWindows(run.app.pid);
    std::sort(firstWindows.begin(), firstWindows.end());

    // A window of our own in front, as the user's desktop would be.
    TkOwnedWindow ours(CreateWindowExW(0, L"Static", L"elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                       100, 0, 0, 0, 0));
    ASSERT_TRUE(ours);
    SetForegroundWindow(ours);
    ASSERT_EQ(GetForegroundWindow(), ours);
    std::vector<std::wstring> filesBefore;
    ListFolder(run.folder, filesBefore);

    AppProcess second = StartApp(AppExePath(run.folder, true), L"", run.env);
    ASSERT_TRUE(second);
    EXPECT_FALSE(ShowsAWindowBeforeItEnds(second, stepTimeoutMs))
        << "the second start shows a window";
    EXPECT_EQ(WaitForExit(second, stepTimeoutMs), 0u);
    EXPECT_TRUE(WaitForForeground(front, stepTimeoutMs)) << "in front: " << GetForegroundWindow();
    ours.Reset();

    std::vector<std::wstring> filesAfter;
    ListFolder(run.folder, filesAfter);
    EXPECT_EQ(filesAfter, filesBefore);
    std::vector<HWND> windowsAfter = TopLevelWindows(run.app.pid);
    std::sort(windowsAfter.begin(), windowsAfter.end());
    EXPECT_EQ(windowsAfter, firstWindows);
    EXPECT_EQ(ProcessIdsNamed(helperFileWide).size(), running ? 2u : 0u);
    // The first one still answers as before.
    if (!running) {
      ASSERT_TRUE(PressButton(run.question, IDNO));
    } else {
      ConfirmCancel(run);
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
  }
}

namespace {

int SystemDpi() { return GetDeviceCaps(TkScreenDc(), LOGPIXELSY); }

RECT WorkArea() {
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

ScreenArea AreaOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
ScreenArea Screen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The room that the text needs in the gadgets' font, wrapped at the gadget's width as a static
// text control wraps it (a word longer than the width comes out wider). The toolkit's gadgets use
// the stock GUI font, which a DPI-aware process such as ours gets at the system's DPI too, made
// for the layout's DPI where that differs (Wine 8 answers WM_GETFONT from another process with 0,
// so the font is not read from the gadget).
SIZE NeededTextSize(HWND gadget, const std::string& text, int layoutDpi) {
  LOGFONTW font;
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  font.lfHeight = MulDiv(font.lfHeight, layoutDpi, SystemDpi());
  font.lfWidth = MulDiv(font.lfWidth, layoutDpi, SystemDpi());
  TkFont scaled(CreateFontIndirectW(&font));
  RECT client;
  GetClientRect(gadget, &client);
  std::wstring wide(text.size(), L'\0');
  MultiByteToWideChar(1252, 0, text.data(), (int)text.size(), &wide[0], (int)wide.size());
  RECT needed = {0, 0, client.right, 0};
  {
    TkScreenDc dc;
    TkSelection selected(dc, scaled);
    DrawTextW(dc, wide.c_str(), (int)wide.size(), &needed,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_LEFT);
  }
  return SIZE{needed.right - needed.left, needed.bottom - needed.top};
}

// A run whose dialog is laid out at layoutDpi: its figures are those of 96 DPI times
// layoutDpi / 96, it is centred on the screen and lies inside the work area, every part lies
// inside it and the texts fit their gadgets. Cancelled at the end.
// work: the work area the program was given (the system's unless the test build pretends one).
void CheckDialogLayout(const wchar_t* name, const Env& env, int layoutDpi, RECT work = WorkArea()) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  auto S = [layoutDpi](int length) { return TkScaledLength(length, layoutDpi); };
  auto ScaledRect = [&](int x, int y, int w, int h) {
    LayoutBox b = ScaledBox(x, y, w, h, layoutDpi);
    return RECT{b.x, b.y, b.x + b.width, b.y + b.height};
  };
  CleaningRun run;
  ASSERT_TRUE(StartStandInRun(run, name, 60000, env));
  Sleep(300);  // painted
  SaveScreenshot(std::wstring(name) + L"_" + std::to_wstring(SystemDpi()) + L"dpi_" +
                 std::to_wstring(width) + L"x" + std::to_wstring(height) + L".png");

  RECT backdrop, dialog, expected;
  GetWindowRect(run.backdrop, &backdrop);
  expected = {0, 0, width, height};
  EXPECT_TRUE(EqualRect(&backdrop, &expected));
  GetWindowRect(run.dialog, &dialog);
  int left = std::max(0, (width - S(dialogWidth)) / 2),
      top = std::max(0, (height - S(dialogHeight)) / 2);
  expected = {left, top, left + S(dialogWidth), top + S(dialogHeight)};
  EXPECT_TRUE(EqualRect(&dialog, &expected)) << RectText(dialog);
  RECT inside;
  EXPECT_TRUE(IntersectRect(&inside, &dialog, &work) && EqualRect(&inside, &dialog))
      << "beyond the work area " << RectText(work);
  RECT client;
  GetClientRect(run.dialog, &client);

  // Banners at their image's size, text, bar and button.
  struct Part {
    int id;
    RECT rect;
  } parts[] = {
      {Banner1View, ScaledRect(0, 0, 50, 400)},      {Banner2View, ScaledRect(50, 0, 400, 60)},
      {Banner3View, ScaledRect(450, 0, 50, 400)},    {Banner4View, ScaledRect(50, 350, 400, 50)},
      {InfoText, ScaledRect(60, 60, 380, 60)},       {ProgressBar, ScaledRect(60, 130, 380, 20)},
      {CancelButton, ScaledRect(340, 320, 100, 20)},
  };
  std::vector<ControlInfo> controls = ChildControls(run.dialog);
  for (const Part& part : parts) {
    SCOPED_TRACE("gadget " + std::to_string(part.id));
    const ControlInfo* c = Control(controls, part.id);
    ASSERT_TRUE(c);
    EXPECT_TRUE(EqualRect(&c->rect, &part.rect)) << RectText(c->rect);
    RECT inside;
    IntersectRect(&inside, &c->rect, &client);
    EXPECT_TRUE(EqualRect(&inside, &c->rect)) << "not wholly inside the dialog";
    EXPECT_TRUE(IsWindowVisible(c->hwnd));
  }
  const ControlInfo* text = Control(controls, InfoText);
  const ControlInfo* button = Control(controls, CancelButton);
  ASSERT_TRUE(text && button);
  EXPECT_EQ(text->text, infoText);
  EXPECT_EQ(button->text, cancelCaption);
  for (const ControlInfo* c : {text, button}) {
    SCOPED_TRACE("gadget " + std::to_string(c->id));
    SIZE needed = NeededTextSize(c->hwnd, c->text, layoutDpi);
    ASSERT_GT(needed.cy, 0);
    EXPECT_LE(needed.cx, c->rect.right - c->rect.left) << "the text is cut off";
    EXPECT_LE(needed.cy, c->rect.bottom - c->rect.top) << "the text is cut off";
  }

  ConfirmCancel(run);
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
}

}  // namespace

// On a scaled display the dialog is laid out at the system's scale, in the system's font, unless
// the screen is too small for it: then at the largest scale at which it fits the work area
// (scripts/wine-condition runs it on an 800 x 600 screen at 144, 168 and 192 DPI: laid out at 144
// each time). At 96 DPI these are the figures of the test above. The backdrop
// test checks the screen's copy at each scale.
TEST(DisplayScaling, DialogAtTheSystemScaleShowsAllOfItsParts) {
  RECT work = WorkArea();
  const int layoutDpi = DialogDpi(SystemDpi(), Screen(), AreaOf(work));
  if (GetSystemMetrics(SM_CXSCREEN) == 800 && GetSystemMetrics(SM_CYSCREEN) == 600 &&
      work.bottom - work.top == 600 && SystemDpi() >= 144) {
    EXPECT_EQ(layoutDpi, 144);  // 750 x 600: the whole height of the screen
  }
  CheckDialogLayout(L"dialog_scaled", {}, layoutDpi);
}

// Where the primary monitor's DPI is no longer the one the session began with (the scale was
// changed without signing out, or another monitor became the primary one), the dialog is laid
// out for the monitor's DPI, with the font at that DPI; the test build pretends a monitor DPI
// other than the system's.
TEST(DisplayScaling, DialogIsLaidOutForTheMonitorsDpiWhereItDiffersFromTheSystems) {
  const int monitorDpi = SystemDpi() == 96 ? 120 : 96;
  RECT work = WorkArea();
  CheckDialogLayout(L"dialog_monitor_dpi", {{testMonitorDpiVariable, std::to_string(monitorDpi)}},
                    DialogDpi(monitorDpi, Screen(), AreaOf(work)));
}

// Centred on the whole screen, the dialog stays clear of a taskbar at the bottom or the top: it
// is laid out small enough that it lies inside the work area. The test build pretends a work
// area with a taskbar of 100 pixels, and a monitor DPI at which the dialog would be just as high
// as that work area, so that centred on the screen it would reach 50 pixels under the taskbar.
// With a bar of 50 pixels at the bottom as well, the dialog is fitted to the band between the two
// and none of its edges is where the band's edges would be without its origin.
TEST(DisplayScaling, TheCentredDialogStaysClearOfTheTaskbar) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  const int monitorDpi = (height - 100) * 96 / 400;
  for (RECT work : {RECT{0, 0, width, height - 100}, RECT{0, 100, width, height},
                    RECT{0, 100, width, height - 50}}) {
    SCOPED_TRACE("work area from " + std::to_string(work.top) + " to " +
                 std::to_string(work.bottom));
    const int layoutDpi = DialogDpi(monitorDpi, Screen(), AreaOf(work));
    ASSERT_LT(layoutDpi, monitorDpi) << "the case does not reach under the taskbar";
    std::string area = std::to_string(work.left) + "," + std::to_string(work.top) + "," +
                       std::to_string(work.right - work.left) + "," +
                       std::to_string(work.bottom - work.top);
    CheckDialogLayout(
        L"dialog_taskbar",
        {{testWorkAreaVariable, area}, {testMonitorDpiVariable, std::to_string(monitorDpi)}},
        layoutDpi, work);
  }
}

// A dialog larger than the screen both ways, which the program itself never makes any more: the
// test build pretends a work area far larger than the screen (and, on a screen that the dialog
// fits at the system's DPI, a monitor DPI at which it does not). The run still goes to its result
// and ends; under Wine 10 with unmanaged windows such a dialog once made the program hang.
TEST(DisplayScaling, ADialogLargerThanTheScreenStillEndsTheRun) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  int dpi = SystemDpi();
  Env env = {{testWorkAreaVariable, "20000,20000"}};
  if (TkScaledLength(dialogWidth, dpi) <= width || TkScaledLength(dialogHeight, dpi) <= height) {
    dpi = std::max(MulDiv(width, 96, dialogWidth), MulDiv(height, 96, dialogHeight)) * 5 / 4;
    env.push_back({testMonitorDpiVariable, std::to_string(dpi)});
  }
  CleaningRun run;
  ASSERT_TRUE(StartStandInRun(run, L"dialog_oversized", 1000, env));
  // What would lie beyond the screen is cut off, and one pixel more: the dialog covers the
  // screen all but its right-hand column.
  RECT dialog, screen = {0, 0, width - 1, height};
  GetWindowRect(run.dialog, &dialog);
  EXPECT_TRUE(EqualRect(&dialog, &screen)) << RectText(dialog);
  SaveScreenshot(L"dialog_oversized.png");
  HWND result = WaitForMessageBox(run.app.pid, 3 * stepTimeoutMs);
  ASSERT_TRUE(result) << "no result within " << 3 * stepTimeoutMs << " ms";
  EXPECT_EQ(DescribeMessageBox(result).caption, appTitle);
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);
}
