#include "frontend/dialog_scale.h"

#include <stdint.h>

namespace {

const int dialogWidth = 500, dialogHeight = 400;  // at 96 DPI

bool Fits(int dpi, int roomWidth, int roomHeight) {
  return ScaledLength(dialogWidth, dpi) <= roomWidth &&
         ScaledLength(dialogHeight, dpi) <= roomHeight;
}

}  // namespace

int ScaledLength(int length, int dpi) {
  int64_t product = static_cast<int64_t>(length) * dpi;
  int64_t half = product < 0 ? -48 : 48;
  return static_cast<int>((product + half) / 96);
}

int DialogDpi(int monitorDpi, int roomWidth, int roomHeight) {
  int dpi = monitorDpi > 0 ? monitorDpi : 96;
  if (roomWidth <= 0 || roomHeight <= 0) return dpi;  // unknown: nothing to fit into
  while (dpi > 1 && !Fits(dpi, roomWidth, roomHeight)) dpi--;
  return dpi;
}
