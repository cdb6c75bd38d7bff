// The test build's QueryMemory, linked into OrdalixTest.exe in place of frontend/memory_query.cpp.
//
// This is the seam through which the test build differs from the program: OrdalixTest.exe is
// linked from the same objects as Ordalix.exe, and every function defined in testbuild/ replaces
// the product's function of that name, which therefore sits alone in its file (frontend/
// memory_query.cpp, frontend/helper_start.cpp, frontend/display_query.cpp); the replacements of
// QueryMemory, StartHelper and QueryDisplay do what the product's do through the same calls
// (ReadMemoryStatus, StartVesk, ReadDisplay) and add their own around them. No product source
// knows about the tests.
//
// - Every memory query of a run passes through here, in the order the run makes them: 1 the
//   start-up check, 2 snapshotBefore (dialog up, worker not started), 3 the worker's sizeUnits
//   (worker thread, just before its start phase), 4 snapshotAfter (FinishRun, after the frees).
//   Each one reports "query<N>" (testbuild/run_report.h), so the report shows which images and
//   whether gadget 1 still exist at each query.
// - To report at another point, call ReportRunPoint there from a replacement of the product
//   function that runs at that point, as testbuild/helper_start.cpp does for each helper start
//   ("start<N>"), which it can also slow down.
//
// The figures: ORDALIX_TEST_TOTAL_PHYS replaces the total, and ORDALIX_TEST_AVAIL_PHYS
// (comma-separated, one entry per query in the order above, the last repeating) the available
// memory. An unset or malformed variable keeps the system's figure.
#include <string>

#include "frontend/ordalix.h"
#include "testbuild/run_report.h"
#include "testbuild/test_figures.h"

static std::string EnvironmentText(const char* name) {
  char buffer[4096];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
  if (length == 0 || length >= sizeof(buffer)) return std::string();
  return std::string(buffer, length);
}

MEMORYSTATUSEX QueryMemory() {
  static volatile LONG queryCount;
  int query = InterlockedIncrement(&queryCount);
  std::string point = "query" + std::to_string(query);
  ReportRunPoint(point.c_str());

  MEMORYSTATUSEX status = ReadMemoryStatus();
  uint64_t bytes;
  if (TestFigureAt(EnvironmentText("ORDALIX_TEST_TOTAL_PHYS").c_str(), 0, &bytes))
    status.ullTotalPhys = bytes;
  if (TestFigureAt(EnvironmentText("ORDALIX_TEST_AVAIL_PHYS").c_str(), query - 1, &bytes))
    status.ullAvailPhys = bytes;
  return status;
}
