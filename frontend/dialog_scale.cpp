#include "frontend/dialog_scale.h"

#include "toolkit/geometry.h"  // TkScaledLength, CentredEdge

namespace {

// The dialog is placed by CentredEdge on the screen, so its edges there are what must lie
// inside the work area.
bool Fits(int dpi, const ScreenArea& screen, const ScreenArea& room) {
  int width = TkScaledLength(dialogWidth, dpi), height = TkScaledLength(dialogHeight, dpi);
  int left = CentredEdge(screen.left, screen.right, width);
  int top = CentredEdge(screen.top, screen.bottom, height);
  return left >= room.left && left + width <= room.right && top >= room.top &&
         top + height <= room.bottom;
}

bool Empty(const ScreenArea& area) { return area.right <= area.left || area.bottom <= area.top; }

}  // namespace

LayoutBox ScaledBox(int x, int y, int width, int height, int dpi) {
  int left = TkScaledLength(x, dpi), top = TkScaledLength(y, dpi);
  return {left, top, TkScaledLength(x + width, dpi) - left, TkScaledLength(y + height, dpi) - top};
}

int DialogDpi(int monitorDpi, ScreenArea screen, ScreenArea workArea) {
  int dpi = monitorDpi > 0 ? monitorDpi : 96;
  if (Empty(workArea)) return dpi;  // unknown: nothing to fit into
  if (Empty(screen)) screen = workArea;
  while (dpi > 1 && !Fits(dpi, screen, workArea)) dpi--;
  return dpi;
}
