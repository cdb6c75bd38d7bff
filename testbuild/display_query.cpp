// The test build's QueryDisplay, linked into OrdalixTest.exe in place of frontend/
// display_query.cpp (the seam: testbuild/memory_query.cpp). ORDALIX_TEST_MONITOR_DPI replaces
// the primary monitor's DPI, so that the layout can be tried at a monitor DPI other than the
// system's; ORDALIX_TEST_WORK_AREA the work area, as "left,top,width,height" (a taskbar at any
// edge) or "width,height" (at the screen's corner), so that a dialog can be made larger than the
// screen or tried beside a taskbar. An unset or malformed variable keeps the system's figure.
#include "frontend/ordalix.h"
#include "testbuild/test_figures.h"

static bool TestNumber(const char* name, int index, int* value, bool zeroAllowed = false) {
  char text[64];
  DWORD length = GetEnvironmentVariableA(name, text, sizeof(text));
  uint64_t figure;
  if (length == 0 || length >= sizeof(text) || !TestFigureAt(text, index, &figure) ||
      (figure == 0 && !zeroAllowed) || figure > 100000)
    return false;
  *value = static_cast<int>(figure);
  return true;
}

static int EntryCount(const char* name) {
  char text[64];
  DWORD length = GetEnvironmentVariableA(name, text, sizeof(text));
  if (length == 0 || length >= sizeof(text)) return 0;
  int count = 1;
  for (const char* c = text; *c; c++) count += *c == ',';
  return count;
}

DisplayRoom QueryDisplay() {
  DisplayRoom room = ReadDisplay();
  TestNumber("ORDALIX_TEST_MONITOR_DPI", 0, &room.dpi);
  const char* workArea = "ORDALIX_TEST_WORK_AREA";
  int left = 0, top = 0, width, height, first = 0;
  int entries = EntryCount(workArea);
  if (entries == 4) {
    if (!TestNumber(workArea, 0, &left, true) || !TestNumber(workArea, 1, &top, true)) return room;
    first = 2;
  } else if (entries != 2) {
    return room;
  }
  if (TestNumber(workArea, first, &width) && TestNumber(workArea, first + 1, &height))
    room.workArea = {left, top, left + width, top + height};
  return room;
}
