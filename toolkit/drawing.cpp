// Drawing on an image: the pixel calls (toolkit/pixels.h) read and write the DIB section's memory
// directly, so a whole screen can be walked pixel by pixel without a system call per pixel.
#include "toolkit/grey_rows.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

TkImageBits tkDrawing;

bool TkStartDrawing(int imageNumber) {
  // GDI may still be writing into the section (a BitBlt into it, say); finish that first.
  GdiFlush();
  return TkGetImageBits(imageNumber, &tkDrawing);
}

void TkStopDrawing() { tkDrawing = TkImageBits(); }

// Asked once: the answer does not change while the program runs. A 32-bit x86 processor need not
// have SSE2 (Windows 7 runs on some without it), so the wide kernel is only a choice.
static TkGreyKernel ProcessorsGreyKernel() {
#ifdef TK_HAVE_SSE2_KERNEL
  if (IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE)) return TkGreySse2;
#endif
  return TkGreyPlain;
}

static TkGreyKernel greyKernel = ProcessorsGreyKernel();

TkGreyKernel TkChosenGreyKernel() { return greyKernel; }
void TkUseGreyKernel(TkGreyKernel kernel) { greyKernel = kernel; }

void TkGreyEachPixel() {
  for (int y = 0; y < tkDrawing.height; y++) {
    unsigned char* row = tkDrawing.bits + (ptrdiff_t)y * tkDrawing.stride;
#ifdef TK_HAVE_SSE2_KERNEL
    if (greyKernel == TkGreySse2 && tkDrawing.bytesPerPixel == 3) {
      TkGreyRowSse2(row, tkDrawing.width);
      continue;
    }
#endif
    TkGreyRowPlain(row, tkDrawing.width, tkDrawing.bytesPerPixel);
  }
}
