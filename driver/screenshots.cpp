// Screenshots: the screen's pixels, and the whole screen as a PNG.
#include <png.h>
#include <stdio.h>

#include "driver/internal.h"
#include "toolkit/holder.h"

using namespace driver_internal;

std::wstring ScreenshotFolder() { return WindowsPath(ORDALIX_SCREENSHOT_DIR); }

namespace {
// Expects height rows of width pixels each, top row first. The file is opened before libpng is set
// up, so a failed open returns with nothing to free.
bool WritePng(const std::wstring& path, const std::vector<DWORD>& pixels, int width, int height) {
  TkFile file(_wfopen(path.c_str(), L"wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // libpng reports an error by jumping back here with a non-zero value; the block is then skipped,
  // ok stays false, and the clean-up below still runs.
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
  // The close stands left of the &&, so it happens after a failed write too.
  return fclose(file.Release()) == 0 && ok;  // the close writes the last bytes, and may fail
}
}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& r) {
  int width = r.right - r.left, height = r.bottom - r.top;
  return PixelsDrawnBy(width, height, [&](HDC memory, HDC screen) {
    // CAPTUREBLT takes in layered windows as well.
    return BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT) !=
           FALSE;
  });
}

bool SaveScreenshot(const std::wstring& pngPath) {
  std::wstring path = pngPath;
  // A bare name such as "a.png" goes into the screenshot folder; a name with a slash, backslash or
  // colon is used as given, and its folder is not created.
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    MakeDirectories(ScreenshotFolder());
    path = ScreenshotFolder() + L"\\" + pngPath;
  }
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<DWORD> pixels = ScreenPixels(screen);
  return !pixels.empty() && WritePng(path, pixels, screen.right, screen.bottom);
}
