// The progress dialog on scaled displays, on small screens and beside a taskbar: laid out at a
// scale at which all of it shows inside the work area.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/dialog_scale.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/rect_text.h"
#include "tests/support/result_flow.h"
#include "tests/support/stand_in_runs.h"
#include "tests/support/step_timeout.h"
#include "toolkit/gdi.h"
#include "toolkit/geometry.h"

namespace {

const std::string appTitle = WindowTitle(productName, productVersion);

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
  EXPECT_TRUE(WaitUntilDrawn(run.dialog, stepTimeoutMs));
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
    const ControlInfo* c = ControlWithId(controls, part.id);
    ASSERT_TRUE(c);
    EXPECT_TRUE(EqualRect(&c->rect, &part.rect)) << RectText(c->rect);
    RECT inside;
    IntersectRect(&inside, &c->rect, &client);
    EXPECT_TRUE(EqualRect(&inside, &c->rect)) << "not wholly inside the dialog";
    EXPECT_TRUE(IsWindowVisible(c->hwnd));
  }
  const ControlInfo* text = ControlWithId(controls, InfoText);
  const ControlInfo* button = ControlWithId(controls, CancelButton);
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
// each time). At 96 DPI these are the figures of
// ProgressDialog.FramedDialogOverTheBackdropThenTheResult. The backdrop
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
  EXPECT_EQ(ExpectResultThenOk(run.app).caption, appTitle);
}
