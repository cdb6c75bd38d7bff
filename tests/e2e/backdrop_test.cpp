// The dimmed desktop: known colours on the screen before Yes, read back from the screen while
// the backdrop is up.
#include <gtest/gtest.h>

#include <thread>

#include "frontend/dim.h"
#include "frontend/texts.h"
#include "tests/e2e/driver.h"

namespace {

const DWORD timeoutMs = 10000;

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
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  for (int y = 0; y < height; y += blockSize) {
    for (int x = 0; x < width; x += blockSize) {
      RECT r = {x, y, x + blockSize, y + blockSize};
      HBRUSH brush = CreateSolidBrush(BlockAt(x, y).colour);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
  }
  EndPaint(window, &paint);
  return 0;
}

// A full-screen window of ours painting the blocks, on a thread of its own so that it repaints
// while the test waits. Not topmost: the backdrop must come over it.
class ColourScreen {
 public:
  ColourScreen() : thread_([this] { Run(); }) {
    while (!ready_) Sleep(10);
  }
  ~ColourScreen() {
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND window() const { return window_; }

 private:
  void Run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ColourWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "BackdropTestColours";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                              nullptr, wc.hInstance, nullptr);
    UpdateWindow(window_);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
    ready_ = true;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  volatile bool ready_ = false;
  std::thread thread_;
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

  std::wstring folder = StageFolder(L"backdrop_colours", true);
  // Two helpers of 512 MB: the run lasts a few seconds.
  AppProcess app =
      StartApp(AppExePath(folder, true), L"", {{"ORDALIX_TEST_TOTAL_PHYS", "1073741824"}});
  ASSERT_TRUE(app);
  HWND box = WaitForMessageBox(app.pid, timeoutMs);
  ASSERT_TRUE(box);
  // What the box covered may or may not have been repainted when the screen was copied.
  std::vector<RECT> skipped(1);
  GetWindowRect(box, &skipped[0]);
  ASSERT_TRUE(PressButton(box, IDYES));

  // The first grab that shows the dialog over a dimmed top-left block, with every window of the
  // program in place.
  std::vector<DWORD> screen;
  for (DWORD waited = 0; waited < timeoutMs; waited += 50, Sleep(50)) {
    std::vector<HWND> windows = TopLevelWindows(app.pid);
    if (windows.size() < 2) continue;
    std::vector<DWORD> grab = ScreenPixels(RECT{0, 0, width, height});
    if (!grab.empty() && (grab[0] & 0xFFFFFF) == RGB(76, 76, 76)) {
      screen = grab;
      for (HWND window : windows) {
        RECT r;
        GetWindowRect(window, &r);
        if (r.right - r.left < width || r.bottom - r.top < height) skipped.push_back(r);
      }
      break;
    }
  }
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
  HWND result = nullptr;
  for (DWORD waited = 0; !result && waited < 30000; waited += 20, Sleep(20)) {
    for (HWND window : TopLevelWindows(app.pid))
      if (ClassOf(window) == "#32770") result = window;
  }
  ASSERT_TRUE(result) << "no result message";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(app, timeoutMs), 0u);
}
