// The test build's QueryDisplay, linked into OrdalixTest.exe in place of frontend/
// display_query.cpp (the seam and its variables: testbuild/test_environment.h): the system's
// figures, with the primary monitor's DPI and the work area from the environment where it gives
// them.
#include "frontend/ordalix.h"
#include "testbuild/test_environment.h"

DisplayRoom QueryDisplay() {
  DisplayRoom room = ReadDisplay();
  const TestEnvironment& environment = TheTestEnvironment();
  if (environment.monitorDpi) room.dpi = *environment.monitorDpi;
  if (const std::optional<TestWorkArea>& area = environment.workArea)
    room.workArea = {area->left, area->top, area->left + area->width, area->top + area->height};
  return room;
}
