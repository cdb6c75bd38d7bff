// The dimmed desktop behind the progress dialog: a copy of the primary screen in image 1,
// turned into dark grey.
#include "frontend/dim.h"
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// Nothing is tested: without image 1 nothing is copied and the backdrop simply shows no picture.
void CaptureScreen() {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  TkCreateImage(BackdropImage, width, height);
  TkCopyScreen(BackdropImage);
}

// Asked once: the answer does not change while the program runs.
static DimKernel dimKernel = TkProcessorHasSse2() ? DimSse2 : DimPlain;

DimKernel ChosenDimKernel() { return dimKernel; }
void UseDimKernel(DimKernel kernel) { dimKernel = kernel; }

// Every pixel of image 1 by the rule of frontend/dim.h, the whole image in one walk over its rows.
void DimBackdrop() {
  if (!TkStartDrawing(BackdropImage)) return;
  const TkImageBits& image = TkDrawingImage();
  DimRows(image.bits, image.width, image.height, image.stride, image.bytesPerPixel, dimKernel);
  TkStopDrawing();
}
