// How long the backdrop takes on this screen: CaptureScreen plus DimBackdrop, beside the plain
// way of doing the same work in this process (the same screen copy into a DIB section of our own,
// then a plain loop doing the same arithmetic over its bytes). Then the dimming alone at
// 1920 x 1080 and 3840 x 2160 (image 1 made at that size, whatever the screen), beside the plain
// loop and beside memcpy of as many bytes, the floor for anything that reads and writes them all.
// Best of RUNS each.
//   backdrop_bench.exe [RUNS]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "bench/figures.h"
#include "frontend/dim.h"
#include "frontend/ordalix.h"
#include "toolkit/dib.h"
#include "toolkit/gdi.h"
#include "toolkit/toolkit.h"

// 24-bit rows padded to four bytes, like the image; each pixel becomes its DimmedGrey
// (frontend/dim.h).
static void DimBuffer(unsigned char* bits, int width, int height, int stride) {
  for (int y = 0; y < height; y++) {
    unsigned char* pixel = bits + (size_t)y * stride;
    for (int x = 0; x < width; x++, pixel += 3) {
      unsigned char grey = (unsigned char)DimmedGrey(pixel[2], pixel[1], pixel[0]);
      pixel[0] = pixel[1] = pixel[2] = grey;
    }
  }
}

struct Dib {
  TkBitmap bitmap;
  unsigned char* bits = nullptr;
};

static Dib MakeDib(int width, int height) {
  BITMAPINFO info = TkDibInfo(width, -height, 24);
  Dib dib;
  dib.bitmap.Reset(CreateDIBSection(0, &info, DIB_RGB_COLORS, (void**)&dib.bits, 0, 0));
  return dib;
}

// Times in ms of the copy and of the loop.
static void PlainCaptureAndDim(int width, int height, double* copyMs, double* loopMs) {
  double start = NowMs();
  Dib dib = MakeDib(width, height);
  TkBlitScreen(dib.bitmap, width, height);
  GdiFlush();
  double copied = NowMs();
  if (dib.bits) DimBuffer(dib.bits, width, height, (width * 3 + 3) & ~3);
  double dimmed = NowMs();
  dib.bitmap.Reset();
  *copyMs = copied - start;
  *loopMs = dimmed - copied;
}

// The dimming alone at one size: DimBackdrop on image 1 filled with a changing pattern (the copy
// of a pattern kept aside, so each run dims the same picture), the plain loop over a DIB of our
// own, and memcpy of the image's bytes between two buffers of that size.
static void DimmingAt(int width, int height, int runs) {
  const int stride = (width * 3 + 3) & ~3;
  const size_t bytes = (size_t)stride * height;
  Dib plain = MakeDib(width, height);
  TkMemory<unsigned char> pattern((unsigned char*)malloc(bytes));
  TkMemory<unsigned char> copy((unsigned char*)malloc(bytes));
  if (!plain.bits || !pattern || !copy || !TkCreateImage(BackdropImage, width, height)) {
    printf("  %d x %d: not enough memory\n", width, height);
    return;
  }
  for (size_t i = 0; i < bytes; i++) pattern.Get()[i] = (unsigned char)(i * 7 + i / 4099);
  // Image 1's rows as the toolkit lays them out: the top row's address and the step between rows.
  TkStartDrawing(BackdropImage);
  unsigned char* image = (unsigned char*)TkDrawingPixel(0, height - 1);
  TkStopDrawing();
  double dim = 1e30, loop = 1e30, copied = 1e30;
  for (int run = 0; run < runs; run++) {
    memcpy(image, pattern, bytes);
    memcpy(plain.bits, pattern, bytes);
    double start = NowMs();
    DimBackdrop();
    double dimmed = NowMs();
    DimBuffer(plain.bits, width, height, stride);
    double looped = NowMs();
    memcpy(copy, pattern, bytes);
    double done = NowMs();
    dim = std::min(dim, dimmed - start);
    loop = std::min(loop, looped - dimmed);
    copied = std::min(copied, done - looped);
  }
  printf(
      "  %4d x %4d (%5.1f MB)  DimBackdrop %6.2f  plain loop %6.2f  memcpy %6.2f   %5.2f   %5.2f\n",
      width, height, bytes / 1048576.0, dim, loop, copied, dim / copied, dim / loop);
  std::string key = "dim." + std::to_string(width) + "x" + std::to_string(height) + ".";
  PrintFigure(key + "ms", dim);
  PrintFigure(key + "memcpy", copied);
  PrintFigure(key + "loop", loop);
  PrintFigure(key + "ratio", dim / copied);
  TkFreeImage(BackdropImage);
}

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 7;
  TkSetUp();
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);

  double capture = 1e30, dim = 1e30, backdrop = 1e30;
  double copy = 1e30, loop = 1e30, reference = 1e30;
  for (int run = 0; run < runs; run++) {
    double start = NowMs();
    CaptureScreen();
    double captured = NowMs();
    DimBackdrop();
    double dimmed = NowMs();
    TkFreeImage(BackdropImage);
    capture = std::min(capture, captured - start);
    dim = std::min(dim, dimmed - captured);
    backdrop = std::min(backdrop, dimmed - start);

    double copyMs, loopMs;
    PlainCaptureAndDim(width, height, &copyMs, &loopMs);
    copy = std::min(copy, copyMs);
    loop = std::min(loop, loopMs);
    reference = std::min(reference, copyMs + loopMs);
  }

  printf("screen %d x %d, best of %d runs, ms\n", width, height, runs);
  printf("CaptureScreen + DimBackdrop  %8.2f  (capture %.2f, dim %.2f)\n", backdrop, capture, dim);
  printf("plain copy + plain loop      %8.2f  (copy %.2f, loop %.2f)\n", reference, copy, loop);
  printf("ratio                        %8.2f\n", backdrop / reference);
  printf("DimBackdrop / plain loop     %8.2f\n", dim / loop);
  PrintFigure("backdrop.ordalix", backdrop);
  PrintFigure("backdrop.reference", reference);
  PrintFigure("backdrop.ratio", backdrop / reference);
  PrintFigure("backdrop.dimloop", dim / loop);
  printf("\ndimming alone, best of %d runs, ms; DimBackdrop / memcpy, / plain loop\n", runs);
  DimmingAt(1920, 1080, runs);
  DimmingAt(3840, 2160, runs);
  TkShutDown();
  return 0;
}
