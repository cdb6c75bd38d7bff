// The header of a device-independent bitmap, for CreateDIBSection and GetDIBits. Header-only, so
// that programs outside the toolkit (the driver, benches, tests) make their bitmaps the same way.
#pragma once
#include <windows.h>

// Width x height at that depth, without a colour table (BI_RGB); rows from the top when height is
// negative, as Windows has it.
inline BITMAPINFO TkDibInfo(int width, int height, int bitsPerPixel) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
