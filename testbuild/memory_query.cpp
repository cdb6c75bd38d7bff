// The test build's QueryMemory, linked into OrdalixTest.exe in place of frontend/memory_query.cpp
// (the seam and its variables: testbuild/test_environment.h). Each query reports queryPoint and
// takes the total and the available memory from the environment where it gives them.
#include <string>

#include "frontend/ordalix.h"
#include "testbuild/run_report.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"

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
