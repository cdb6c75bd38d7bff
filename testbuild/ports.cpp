// The test build's ports (frontend/ports.h): the product's, with what the environment asks
// (testbuild/test_environment.h).
#include "frontend/ports.h"

#include <string>

#include "testbuild/helper_handover.h"
#include "testbuild/run_report.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"

// Each query reports queryPoint and takes the total and the available memory from the
// environment where it gives them.
MEMORYSTATUSEX QueryMemory() {
  static volatile LONG queryCount;
  int query = InterlockedIncrement(&queryCount);
  std::string point = queryPoint + std::to_string(query);
  ReportRunPoint(point.c_str());

  MEMORYSTATUSEX status = ReadMemoryStatus();
  const TestEnvironment& environment = TheTestEnvironment();
  if (environment.totalPhys) status.ullTotalPhys = *environment.totalPhys;
  if (std::optional<uint64_t> bytes = environment.AvailPhysAt(query)) status.ullAvailPhys = *bytes;
  return status;
}

// The product's start, reported as startPoint just before it (run_report_lines.h), and slowed
// where the environment asks. Each helper made is handed to the test that asks for it
// (testbuild/helper_handover.h).
HANDLE StartHelper(const char* parameter) {
  static volatile LONG startCount;
  int start = InterlockedIncrement(&startCount);
  std::string point = startPoint + std::to_string(start);
  ReportRunPoint(point.c_str());
  if (std::optional<unsigned> ms = TheTestEnvironment().startDelayMs) Sleep(*ms);
  HANDLE helper = StartVesk(parameter);
  HandHelperToTest(helper, start);
  return helper;
}

// The system's figures, with the primary monitor's DPI and the work area from the environment
// where it gives them.
DisplayRoom QueryDisplay() {
  DisplayRoom room = ReadDisplay();
  const TestEnvironment& environment = TheTestEnvironment();
  if (environment.monitorDpi) room.dpi = *environment.monitorDpi;
  if (const std::optional<TestWorkArea>& area = environment.workArea)
    room.workArea = {area->left, area->top, area->left + area->width, area->top + area->height};
  return room;
}
