// Screenshots: the screen's pixels, and the whole screen as a PNG.
#include <png.h>
#include <stdio.h>

#include "driver/internal.h"
#include "toolkit/holder.h"

using namespace driver_internal;

std::wstring ScreenshotFolder() { return WindowsPath(ORDALIX_SCREENSHOT_DIR); }

namespace {
bool WritePng(const std::wstring& path, const std::vector<DWORD>& pixels, int width, int height) {
  TkFile file(_wfopen(path.c_str(), L"wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the X of BGRX
    for (int y = 0; y < height; y++)
      png_write_row(png, (png_const_bytep)&pixels[(size_t)y * width]);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return fclose(file.Release()) == 0 && ok;  // the close writes the last bytes, and may fail
}
}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& r) {
  int width = r.right - r.left, height = r.bottom - r.top;
  return PixelsDrawnBy(width, height, [&](HDC memory, HDC screen) {
    return BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT) !=
           FALSE;
  });
}

bool SaveScreenshot(const std::wstring& pngPath) {
  std::wstring path = pngPath;
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    MakeDirectories(ScreenshotFolder());
    path = ScreenshotFolder() + L"\\" + pngPath;
  }
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<DWORD> pixels = ScreenPixels(screen);
  return !pixels.empty() && WritePng(path, pixels, screen.right, screen.bottom);
}

namespace {
bool SamePictureOutside(const std::vector<DWORD>& a, const std::vector<DWORD>& b, const RECT& area,
                        const std::vector<RECT>& moving) {
  if (a.empty() || a.size() != b.size()) return false;
  const int width = area.right - area.left;
  for (size_t i = 0; i < a.size(); i++) {
    if ((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF)) continue;
    POINT at = {area.left + LONG(i % width), area.top + LONG(i / width)};
    bool inMoving = false;
    for (const RECT& r : moving) inMoving = inMoving || PtInRect(&r, at);
    if (!inMoving) return false;
  }
  return true;
}
}  // namespace

bool WaitForSteadyPicture(const RECT& area, DWORD timeoutMs, const std::vector<RECT>& moving) {
  std::vector<DWORD> last;
  return PollUntil(timeoutMs, [&] {
    std::vector<DWORD> now = ScreenPixels(area);
    bool steady = SamePictureOutside(last, now, area, moving);
    last.swap(now);
    return steady;
  });
}

bool WaitUntilDrawn(HWND window, DWORD timeoutMs) {
  const double start = NowMs();
  // Sent messages are handled before painting, and the thread comes back to its loop only
  // then: once it has answered, what is still to paint is painted next.
  DWORD_PTR answer;
  bool answered = PollUntil(timeoutMs, [&] {
    return IsWindowVisible(window) &&
           SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &answer);
  });
  if (!answered) return false;
  RECT area;
  GetWindowRect(window, &area);
  std::vector<RECT> moving;
  for (const ControlInfo& c : ChildControls(window)) {
    if (!SameName(Widen(c.className), L"msctls_progress32")) continue;
    RECT r;
    GetWindowRect(c.hwnd, &r);
    moving.push_back(r);
  }
  double left = timeoutMs - (NowMs() - start);
  return WaitForSteadyPicture(area, left > 0 ? DWORD(left) : 0, moving);
}
