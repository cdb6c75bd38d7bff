// Numbered windows, gadgets and the event wait, in this process.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "driver/clock.h"
#include "frontend/dialog_scale.h"
#include "toolkit/dib.h"
#include "toolkit/gdi.h"
#include "toolkit/geometry.h"
#include "toolkit/handle.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

class WindowGadget : public ::testing::Test {
 protected:
  void TearDown() override {
    TkShutDownWindows();
    bitmaps.clear();
  }

  HWND OpenBackdrop() {
    return TkOpenWindow(0, 0, 0, 0, 0, "Backdrop", TkWindowBorderless | TkWindowMaximized, 0);
  }
  HWND OpenDialog() {
    return TkOpenWindow(1, 0, 0, dialogWidth, dialogHeight, "Dialog",
                        TkWindowBorderless | TkWindowCentredOnParent, TkWindowHandle(0));
  }

  // A top-down DIB section of one row, from B, G, R(, A) bytes.
  HBITMAP Bitmap(int bitsPerPixel, const unsigned char* pixels, int width) {
    BITMAPINFO info = TkDibInfo(width, -1, bitsPerPixel);
    void* bits = 0;
    bitmaps.emplace_back(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0));
    memcpy(bits, pixels, width * bitsPerPixel / 8);
    return bitmaps.back();
  }

  // Lets the windows paint, then reads a pixel of a gadget from the screen.
  COLORREF PixelOf(HWND gadget, int x, int y) {
    for (int i = 0; i < 50; i++) TkWaitEvent(0);
    UpdateWindow(GetParent(gadget));
    POINT p = {x, y};
    ClientToScreen(gadget, &p);
    return GetPixel(TkScreenDc(), p.x, p.y);
  }

  std::vector<TkBitmap> bitmaps;
};

void ExpectColourNear(COLORREF actual, int r, int g, int b, const char* what) {
  EXPECT_NEAR(GetRValue(actual), r, 2) << what;
  EXPECT_NEAR(GetGValue(actual), g, 2) << what;
  EXPECT_NEAR(GetBValue(actual), b, 2) << what;
}

// In the order the progress dialog uses them. Under Wine 8, HWND_TOPMOST for a window that
// already owns a shown pop-up leaves WS_EX_TOPMOST unset, so the backdrop goes on top first.
TEST_F(WindowGadget, BackdropCoversScreenAndDialogIsCentredOnIt) {
  HWND backdrop = OpenBackdrop();
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(GetWindowLongA(backdrop, GWL_STYLE) & (WS_POPUP | WS_MAXIMIZE | WS_CAPTION | WS_BORDER),
            WS_POPUP | WS_MAXIMIZE);
  RECT b;
  GetWindowRect(backdrop, &b);
  EXPECT_EQ(b.right - b.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(b.bottom - b.top, GetSystemMetrics(SM_CYSCREEN));
  TkSetAlwaysOnTop(0, true);
  EXPECT_TRUE(GetWindowLongA(backdrop, GWL_EXSTYLE) & WS_EX_TOPMOST);

  HWND dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), backdrop);
  EXPECT_EQ(GetWindowLongA(dialog, GWL_STYLE) & (WS_POPUP | WS_MAXIMIZE | WS_CAPTION), WS_POPUP);
  RECT d;
  GetWindowRect(dialog, &d);
  EXPECT_EQ(d.left, CentredEdge(b.left, b.right, 500));
  EXPECT_EQ(d.top, CentredEdge(b.top, b.bottom, 400));
  EXPECT_EQ(d.right - d.left, 500);
  EXPECT_EQ(d.bottom - d.top, 400);
  EXPECT_EQ(GetActiveWindow(), dialog);
  TkDisableWindow(0);
  EXPECT_FALSE(IsWindowEnabled(backdrop));

  // Completion: shrunk to nothing, off top, dialog closed with the backdrop activated first.
  TkResizeWindow(0, 0, 0, 0, 0);
  TkSetAlwaysOnTop(0, false);
  GetWindowRect(backdrop, &b);
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 0);
  EXPECT_EQ(b.bottom, 0);
  EXPECT_FALSE(GetWindowLongA(backdrop, GWL_EXSTYLE) & WS_EX_TOPMOST);
  TkCloseWindow(1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(TkWindowHandle(1), (HWND)0);
  EXPECT_EQ(GetActiveWindow(), backdrop);
  EXPECT_FALSE(IsWindowEnabled(backdrop));
}

TEST_F(WindowGadget, GadgetsGoIntoTheLastWindowWithTheirKindsProperties) {
  OpenBackdrop();
  HWND dialog = OpenDialog();
  HWND text = TkTextGadget(6, 60, 60, 380, 60, "Line\r\rNext");
  HWND bar = TkProgressBarGadget(7, 60, 130, 380, 20, 0, 100, TkProgressMarquee);
  HWND button = TkButtonGadget(8, 340, 320, 100, 20, "Abbrechen");
  HWND image = TkImageGadget(2, 0, 0, 0, 0, 0);
  struct Case {
    HWND hwnd;
    int number;
    const char* className;
    LONG styleBits;
  } cases[] = {
      {text, 6, "Static", SS_LEFT},
      {bar, 7, "msctls_progress32", PBS_MARQUEE},
      {button, 8, "Button", WS_TABSTOP | BS_PUSHBUTTON},
      {image, 2, "Static", SS_NOTIFY},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.hwnd) << c.number;
    char className[64] = "";
    GetClassNameA(c.hwnd, className, sizeof(className));
    EXPECT_STRCASEEQ(className, c.className);
    EXPECT_EQ(GetParent(c.hwnd), dialog) << c.number;
    EXPECT_EQ(GetDlgCtrlID(c.hwnd), c.number);
    EXPECT_EQ(TkGadgetHandle(c.number), c.hwnd);
    EXPECT_EQ(GetWindowLongA(c.hwnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | c.styleBits),
              WS_CHILD | WS_VISIBLE | c.styleBits)
        << c.number;
    EXPECT_EQ((HGDIOBJ)SendMessageA(c.hwnd, WM_GETFONT, 0, 0), GetStockObject(DEFAULT_GUI_FONT))
        << c.number;
  }
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), 0);  // TRUE: the low end
  EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
  RECT r;
  GetClientRect(image, &r);  // no bitmap: the size given
  EXPECT_EQ(r.right, 0);

  // Gadgets go with their window, and a freed one is gone.
  TkFreeGadget(6);
  EXPECT_FALSE(IsWindow(text));
  EXPECT_EQ(TkGadgetHandle(6), (HWND)0);
  TkCloseWindow(1);
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(TkGadgetHandle(8), (HWND)0);
}

TEST_F(WindowGadget, ImageGadgetTakesBitmapSizeAndBlendsAlphaOverBackground) {
  OpenBackdrop();
  OpenDialog();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  int fr = GetRValue(face), fg = GetGValue(face), fb = GetBValue(face);

  // Straight alpha: opaque red, blue at alpha 0, white at alpha 128.
  const unsigned char withAlpha[] = {0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 128};
  HBITMAP source = Bitmap(32, withAlpha, 3);
  HWND blended = TkImageGadget(2, 0, 0, 100, 100, source);
  bitmaps.clear();  // the source goes: the gadget draws its own copy
  const unsigned char opaque[] = {0, 255, 0, 255, 0, 0};
  HWND plain = TkImageGadget(3, 50, 0, 0, 0, Bitmap(24, opaque, 2));

  RECT r;
  GetClientRect(blended, &r);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 1);
  GetClientRect(plain, &r);
  EXPECT_EQ(r.right, 2);
  EXPECT_EQ(r.bottom, 1);

  ExpectColourNear(PixelOf(blended, 0, 0), 255, 0, 0, "opaque pixel");
  ExpectColourNear(PixelOf(blended, 1, 0), fr, fg, fb, "transparent pixel");
  ExpectColourNear(PixelOf(blended, 2, 0), 128 + fr * 127 / 255, 128 + fg * 127 / 255,
                   128 + fb * 127 / 255, "half-transparent pixel");
  ExpectColourNear(PixelOf(plain, 0, 0), 0, 255, 0, "24-bit pixel");
  ExpectColourNear(PixelOf(plain, 1, 0), 0, 0, 255, "24-bit pixel");
}

// Every erase a window is sent, and how much of it the DC lets through.
struct Erase {
  HWND window;
  bool paintsSomething;
};
std::vector<Erase> erases;

LRESULT CALLBACK RecordErase(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_ERASEBKGND) {
    RECT clip;
    erases.push_back({call->hwnd, GetClipBox((HDC)call->wParam, &clip) > NULLREGION});
  }
  return CallNextHookEx(0, code, wParam, lParam);
}

// A backdrop that its picture covers: filling it with the background first, then sending the
// whole screen of it to the display, was most of the time between opening it and the dialog.
// The dialog, which its gadgets cover only in part, still has its background where they are not.
TEST_F(WindowGadget, BackdropUnderItsPictureIsNeverErasedButTheDialogIs) {
  erases.clear();
  TkHook hook(SetWindowsHookExA(WH_CALLWNDPROC, RecordErase, 0, GetCurrentThreadId()));
  ASSERT_TRUE(hook);
  HWND backdrop = OpenBackdrop();
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info = TkDibInfo(width, height, 32);
  void* bits = 0;
  bitmaps.emplace_back(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0));
  HBITMAP picture = bitmaps.back();
  ASSERT_TRUE(picture);
  memset(bits, 0x30, size_t(width) * height * 4);  // grey, alpha 0x30 is not read at 32 bits
  HWND view = TkImageGadget(1, 0, 0, 100, 100, picture);
  HWND dialog = OpenDialog();
  const unsigned char red[] = {0, 0, 255};
  HWND banner = TkImageGadget(2, 0, 0, 0, 0, Bitmap(24, red, 1));
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  ExpectColourNear(PixelOf(banner, 0, 0), 255, 0, 0, "the dialog's gadget");
  POINT uncovered = {250, 200};
  ClientToScreen(dialog, &uncovered);
  COLORREF background = GetPixel(TkScreenDc(), uncovered.x, uncovered.y);
  ExpectColourNear(background, GetRValue(face), GetGValue(face), GetBValue(face),
                   "the dialog's background");
  hook.Reset();

  RECT r;
  GetClientRect(view, &r);
  EXPECT_EQ(r.right, width);
  EXPECT_EQ(r.bottom, height);
  int backdropErased = 0, dialogErased = 0;
  for (const Erase& e : erases) {
    backdropErased += e.window == backdrop && e.paintsSomething;
    dialogErased += e.window == dialog && e.paintsSomething;
  }
  EXPECT_EQ(backdropErased, 0);
  EXPECT_GE(dialogErased, 1);
}

// The next event that is not TkOtherEvent, taking at most `calls` waits of 10 ms.
TkEvent NextEventBesidesOthers(int calls) {
  TkEvent event = TkOtherEvent;
  for (int i = 0; i < calls && event == TkOtherEvent; i++) event = TkWaitEvent(10);
  return event;
}

TEST_F(WindowGadget, WaitReturnsQueuedEventsFirstThenOneMessagePerCall) {
  HWND backdrop = OpenBackdrop();
  HWND dialog = OpenDialog();
  HWND button = TkButtonGadget(8, 340, 320, 100, 20, "Abbrechen");
  ASSERT_EQ(NextEventBesidesOthers(1000), TkNoEvent) << "the new windows' messages never ended";

  SendMessageA(dialog, WM_CLOSE, 0, 0);  // handled now: its event is queued
  PostMessageA(button, BM_CLICK, 0, 0);
  PostMessageA(backdrop, WM_CLOSE, 0, 0);
  EXPECT_EQ(TkWaitEvent(10), TkCloseEvent);
  // BM_CLICK makes the button send its WM_COMMAND while it is dispatched, after the click's own
  // mouse messages.
  EXPECT_EQ(NextEventBesidesOthers(100), TkGadgetEvent);
  EXPECT_EQ(TkEventGadget(), 8);
  EXPECT_EQ(TkWaitEvent(10), TkCloseEvent);
  EXPECT_TRUE(IsWindow(dialog));  // a close event destroys nothing
  EXPECT_TRUE(IsWindow(backdrop));
  // Under Wine 10, after the click a mouse move for the window under the pointer is queued as
  // input, which comes after posted messages (Wine 8 queued none). Each is one message, one call.
  MSG input;
  for (int i = 0; i < 10 && PeekMessageA(&input, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE); i++)
    EXPECT_EQ(TkWaitEvent(10), TkOtherEvent);

  double start = NowMs();
  EXPECT_EQ(TkWaitEvent(10), TkNoEvent);
  // It waits, but does not hang: a bound no busy machine reaches for a 10 ms wait.
  EXPECT_LT(NowMs() - start, 10000.0);
}

TEST_F(WindowGadget, TabMovesTheFocusBetweenGadgets) {
  OpenBackdrop();
  HWND dialog = OpenDialog();
  HWND first = TkButtonGadget(8, 340, 320, 100, 20, "Abbrechen");
  HWND second = TkButtonGadget(9, 200, 320, 100, 20, "Zweiter");
  SetActiveWindow(dialog);
  SetFocus(first);
  struct Case {
    bool shift;
    HWND focus;
  } cases[] = {{false, second}, {false, first}, {true, second}};
  for (const Case& c : cases) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = c.shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
    EXPECT_EQ(TkWaitEvent(10), TkOtherEvent);
    EXPECT_EQ(GetFocus(), c.focus) << (c.shift ? "Shift+Tab" : "Tab");
  }
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

}  // namespace
