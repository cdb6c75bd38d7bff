// The dimmed desktop behind the progress dialog: a copy of the primary screen in image 1,
// turned into dark grey.
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// Nothing is tested: without image 1 nothing is copied and the backdrop simply shows no picture.
void CaptureScreen() {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  TkCreateImage(BackdropImage, width, height);
  TkCopyScreen(BackdropImage);
}

// Each pixel read, grey = (red + green + blue) / 10, written back (frontend/dim.h says the same
// of one colour); the toolkit walks the image, several pixels at a time, in one call.
void DimBackdrop() {
  if (!TkStartDrawing(BackdropImage)) return;
  TkGreyEachPixel();
  TkStopDrawing();
}
