// The dimmed desktop: known colours on the screen before Yes, read back from the screen while
// the backdrop is up.
#include <gtest/gtest.h>

#include <thread>

#include "driver/driver.h"
#include "frontend/dim.h"
#include "frontend/texts.h"
#include "tests/support/step_timeout.h"
#include "toolkit/gdi.h"
#include "toolkit/handle.h"

namespace {

// Colour blocks with their dimmed values worked out by hand: the band of blocks repeats over the
// whole screen, so blocks lie all around the dialog.
struct Block {
  COLORREF colour;
  unsigned grey;
};
const Block blocks[] = {
    {RGB(255, 255, 255), 76}, {RGB(192, 192, 192), 57}, {RGB(128, 128, 128), 38},
    {RGB(255, 255, 0), 51},   {RGB(100, 150, 200), 45}, {RGB(255, 0, 0), 25},
    {RGB(0, 255, 0), 25},     {RGB(0, 0, 255), 25},     {RGB(0, 78, 152), 23},
    {RGB(4, 3, 3), 1},        {RGB(3, 3, 3), 0},        {RGB(0, 0, 0), 0},
};
const int blockCount = sizeof(blocks) / sizeof(blocks[0]);
const int blockSize = 64;

const Block& BlockAt(int x, int y) { return blocks[(x / blockSize + y / blockSize) % blockCount]; }

LRESULT CALLBACK ColourWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  TkPaintDc dc(window);
  RECT at;
  GetWindowRect(window, &at);
  SetViewportOrgEx(dc, -at.left, -at.top, nullptr);  // screen coordinates
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  for (int y = 0; y < height; y += blockSize) {
    for (int x = 0; x < width; x += blockSize) {
      RECT r = {x, y, x + blockSize, y + blockSize};
      FillRect(dc, &r, TkBrush(CreateSolidBrush(BlockAt(x, y).colour)));
    }
  }
  return 0;
}

// Waits for `object` up to `ms`, handling what other threads send to this one meanwhile, so
// that a thread of ours that sends to the test's thread cannot block on it.
bool WaitHandlingMessages(HANDLE object, DWORD ms) {
  const double start = NowMs();
  for (;;) {
    DWORD waited = DWORD(NowMs() - start);
    if (waited >= ms) return false;
    if (MsgWaitForMultipleObjects(1, &object, FALSE, ms - waited, QS_SENDMESSAGE) == WAIT_OBJECT_0)
      return true;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

// Two windows of ours, the upper and the lower half of the screen, painting the blocks, on a
// thread of their own so that they repaint while the test waits. Not topmost: the backdrop must
// come over them. Not one full-screen window: tested on Wine 10, a full-screen window that has
// the X focus makes Wine clip the cursor to it again and again, and its thread spun inside
// PeekMessage and GetMessage on Wine's own messages for seconds or for good.
class ColourScreen {
 public:
  ColourScreen() {
    ready_.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    thread_.Reset(CreateThread(nullptr, 0, Run, this, 0, &threadId_));
    if (!WaitHandlingMessages(ready_, stepTimeoutMs))
      ADD_FAILURE() << "the colour window never came up";
  }
  ~ColourScreen() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    if (!WaitHandlingMessages(thread_, stepTimeoutMs)) {
      ADD_FAILURE() << "the colour window's thread did not end";
      TerminateThread(thread_, 1);
    }
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<ColourScreen*>(self)->Show();
    return 0;
  }
  void Show() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ColourWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BackdropTestColours";
    RegisterClassA(&wc);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    TkOwnedWindow windows[2];
    for (int half = 0; half < 2; half++) {
      int top = half * height / 2, bottom = (half + 1) * height / 2;
      windows[half].Reset(CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, top,
                                          width, bottom - top, nullptr, nullptr, wc.hInstance,
                                          nullptr));
      UpdateWindow(windows[half]);
    }
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
    SetEvent(ready_);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  }
  DWORD threadId_ = 0;
  TkHandle ready_;
  TkHandle thread_;
};

bool Inside(const std::vector<RECT>& rects, int x, int y) {
  POINT p = {x, y};
  for (const RECT& r : rects)
    if (PtInRect(&r, p)) return true;
  return false;
}

}  // namespace

TEST(Backdrop, ShowsTheDesktopAsItWasInDarkGrey) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  ColourScreen colours;
  Sleep(200);

  // Two helpers of 512 MB: the run lasts a few seconds.
  CleaningRun run;
  ASSERT_TRUE(StartToQuestion(run, StageFolder(L"backdrop_colours", true), {}, stepTimeoutMs));
  AppProcess& app = run.app;
  HWND box = run.question;
  // What the box covered may or may not have been repainted when the screen was copied.
  std::vector<RECT> skipped(1);
  GetWindowRect(box, &skipped[0]);
  ASSERT_TRUE(PressButton(box, IDYES));

  // The first grab that shows the dialog over a dimmed top-left block, with every window of the
  // program in place.
  std::vector<DWORD> screen;
  PollUntil(
      stepTimeoutMs,
      [&] {
        std::vector<HWND> windows = TopLevelWindows(app.pid);
        if (windows.size() < 2) return false;
        std::vector<DWORD> grab = ScreenPixels(RECT{0, 0, width, height});
        if (grab.empty() || (grab[0] & 0xFFFFFF) != RGB(76, 76, 76)) return false;
        screen = grab;
        for (HWND window : windows) {
          RECT r;
          GetWindowRect(window, &r);
          if (r.right - r.left < width || r.bottom - r.top < height) skipped.push_back(r);
        }
        return true;
      },
      50);
  SaveScreenshot(L"backdrop_dimmed.png");
  ASSERT_FALSE(screen.empty()) << "no dimmed backdrop seen";
  EXPECT_GE(skipped.size(), 2u) << "no progress dialog";

  int checked = 0, wrong = 0;
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      if (Inside(skipped, x, y)) continue;
      checked++;
      DWORD pixel = screen[(size_t)y * width + x] & 0xFFFFFF;  // 0x00RRGGBB
      unsigned grey = BlockAt(x, y).grey;
      if (pixel != (grey << 16 | grey << 8 | grey) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << pixel << std::dec
                      << ", want grey " << grey;
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked;
  EXPECT_GT(checked, width * height / 2);

  // The run goes on to its result as usual.
  HWND result = WaitForMessageBox(app.pid, 3 * stepTimeoutMs);
  ASSERT_TRUE(result) << "no result message";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
}
