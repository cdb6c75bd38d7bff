// The test build's QueryDisplay, linked into OrdalixTest.exe in place of frontend/
// display_query.cpp (the seam: testbuild/memory_query.cpp). ORDALIX_TEST_MONITOR_DPI replaces
// the primary monitor's DPI, so that the layout can be tried at a monitor DPI other than the
// system's; ORDALIX_TEST_WORK_AREA ("width,height") the work area, so that a dialog can be made
// larger than the screen. An unset or malformed variable keeps the system's figure.
#include "frontend/ordalix.h"
#include "testbuild/test_figures.h"
#include "toolkit/toolkit.h"

static bool TestNumber(const char* name, int index, int* value) {
  char text[64];
  DWORD length = GetEnvironmentVariableA(name, text, sizeof(text));
  uint64_t figure;
  if (length == 0 || length >= sizeof(text) || !TestFigureAt(text, index, &figure) || figure == 0 ||
      figure > 100000)
    return false;
  *value = static_cast<int>(figure);
  return true;
}

DisplayRoom QueryDisplay() {
  RECT area = TkPrimaryWorkArea();
  DisplayRoom room = {TkPrimaryMonitorDpi(), area.right - area.left, area.bottom - area.top};
  TestNumber("ORDALIX_TEST_MONITOR_DPI", 0, &room.dpi);
  int width, height;
  if (TestNumber("ORDALIX_TEST_WORK_AREA", 0, &width) &&
      TestNumber("ORDALIX_TEST_WORK_AREA", 1, &height)) {
    room.width = width;
    room.height = height;
  }
  return room;
}
