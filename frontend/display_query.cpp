// QueryDisplay alone in its file, so that a program may link its own instead (the test build's
// pretends another monitor DPI or work area).
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

DisplayRoom QueryDisplay() {
  RECT area = TkPrimaryWorkArea();
  return {TkPrimaryMonitorDpi(), area.right - area.left, area.bottom - area.top};
}
