// A copy of the screen as it is, into a numbered image.
#include "toolkit/gdi.h"
#include "toolkit/toolkit.h"

bool TkCopyScreen(int number) {
  HBITMAP bitmap = TkImageHandle(number);
  return bitmap && TkBlitScreen(bitmap, TkImageWidth(number), TkImageHeight(number));
}
