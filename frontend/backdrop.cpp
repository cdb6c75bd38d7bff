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

void DimBackdrop() {
  if (!TkStartDrawing(BackdropImage)) return;
  int width = TkImageWidth(BackdropImage);
  int height = TkImageHeight(BackdropImage);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) TkWritePixel(x, y, DimmedColour(TkReadPixel(x, y)));
  }
  TkStopDrawing();
}
