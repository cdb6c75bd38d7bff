// Drawing on an image: the pixel calls read and write the DIB section's memory directly, so a
// whole screen can be walked pixel by pixel without a system call per pixel.
#include <stddef.h>

#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

// One drawing at a time, on the thread that started it (the front end draws on its main thread).
static TkImageBits drawing;

bool TkStartDrawing(int imageNumber) {
  // GDI may still be writing into the section (a BitBlt into it, say); finish that first.
  GdiFlush();
  return TkGetImageBits(imageNumber, &drawing);
}

// Outside the image (or with no drawing started) a read gives black and a write does nothing.
static unsigned char* PixelAt(int x, int y) {
  if ((unsigned)x >= (unsigned)drawing.width || (unsigned)y >= (unsigned)drawing.height) return 0;
  return drawing.bits + (ptrdiff_t)y * drawing.stride + (ptrdiff_t)x * drawing.bytesPerPixel;
}

COLORREF TkReadPixel(int x, int y) {
  const unsigned char* pixel = PixelAt(x, y);
  if (!pixel) return 0;
  return RGB(pixel[2], pixel[1], pixel[0]);
}

void TkWritePixel(int x, int y, COLORREF colour) {
  unsigned char* pixel = PixelAt(x, y);
  if (!pixel) return;
  pixel[0] = GetBValue(colour);
  pixel[1] = GetGValue(colour);
  pixel[2] = GetRValue(colour);
}

void TkStopDrawing() { drawing = TkImageBits(); }
