// Drawing on an image: the pixel calls (toolkit/pixels.h) read and write the DIB section's memory
// directly, so a whole screen can be walked pixel by pixel without a system call per pixel.
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

TkImageBits tkDrawing;

bool TkStartDrawing(int imageNumber) {
  // GDI may still be writing into the section (a BitBlt into it, say); finish that first.
  GdiFlush();
  return TkGetImageBits(imageNumber, &tkDrawing);
}

void TkStopDrawing() { tkDrawing = TkImageBits(); }

bool TkProcessorHasSse2() { return IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE); }
