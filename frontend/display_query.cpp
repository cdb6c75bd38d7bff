// QueryDisplay alone in its file, so that a program may link its own instead (the test build's
// pretends another monitor DPI or work area).
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

DisplayRoom QueryDisplay() {
  RECT screen = TkPrimaryScreen(), area = TkPrimaryWorkArea();
  return {TkPrimaryMonitorDpi(),
          {screen.left, screen.top, screen.right, screen.bottom},
          {area.left, area.top, area.right, area.bottom}};
}
