// The pixel calls of drawing on an image, inline over the drawing state: a screen-sized walk
// pixel by pixel then costs about what a plain loop over the bytes costs (bench/backdrop), where
// a call per pixel into drawing.cpp took 3.5 times as long.
#pragma once
#include <windows.h>
#include <stddef.h>

// The pixel memory of a numbered image (a DIB section). Rows run top-down, `stride` bytes apart;
// a pixel is B, G, R (and a fourth byte at 32 bits per pixel). `bits` is the top row; the
// toolkit's DIBs are bottom-up, so `stride` is negative: step with a signed offset
// (ptrdiff_t(y) * stride). All 0 when no image is meant.
struct TkImageBits {
  unsigned char* bits;
  int width;
  int height;
  int stride;
  int bytesPerPixel;  // 3 or 4
};

// What TkStartDrawing set up (drawing.cpp); all 0 while nothing is being drawn on. One drawing at
// a time, on the thread that started it.
extern TkImageBits tkDrawing;

// The image being drawn on, for a walk over all its rows in one go (rows and stride above).
inline const TkImageBits& TkDrawingImage() { return tkDrawing; }

// Outside the image (or with no drawing started) there is no pixel: a read gives black and a
// write does nothing.
inline bool TkIsDrawingPixel(int x, int y) {
  return (unsigned)x < (unsigned)tkDrawing.width && (unsigned)y < (unsigned)tkDrawing.height;
}

// A pixel's bytes are read and written as TkPixelByte, not as char: a char store may alias
// anything, tkDrawing included, and the compiler then reloads the drawing state after every write.
enum TkPixelByte : unsigned char {};

inline TkPixelByte* TkDrawingPixel(int x, int y) {
  return (TkPixelByte*)tkDrawing.bits + (ptrdiff_t)y * tkDrawing.stride +
         (ptrdiff_t)x * tkDrawing.bytesPerPixel;
}

inline COLORREF TkReadPixel(int x, int y) {
  if (!TkIsDrawingPixel(x, y)) return 0;
  const TkPixelByte* pixel = TkDrawingPixel(x, y);
  return RGB(pixel[2], pixel[1], pixel[0]);
}

inline void TkWritePixel(int x, int y, COLORREF colour) {
  if (!TkIsDrawingPixel(x, y)) return;
  TkPixelByte* pixel = TkDrawingPixel(x, y);
  pixel[0] = (TkPixelByte)GetBValue(colour);
  pixel[1] = (TkPixelByte)GetGValue(colour);
  pixel[2] = (TkPixelByte)GetRValue(colour);
}
