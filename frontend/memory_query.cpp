#include "frontend/memory_stats.h"
#include "frontend/ordalix.h"

#ifdef ORDALIX_TEST_BUILD
#include <string>

#include "frontend/test_figures.h"

// The test build only: ORDALIX_TEST_TOTAL_PHYS replaces the total, and ORDALIX_TEST_AVAIL_PHYS
// (comma-separated, one entry per query in the order the run makes them, the last repeating)
// the available memory. An unset or malformed variable keeps the system's figure.
static std::string EnvironmentText(const char* name) {
  char buffer[4096];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
  if (length == 0 || length >= sizeof(buffer)) return std::string();
  return std::string(buffer, length);
}

static void ApplyTestFigures(MEMORYSTATUSEX* status) {
  static volatile LONG queryCount;
  int query = InterlockedIncrement(&queryCount) - 1;
  uint64_t bytes;
  if (TestFigureAt(EnvironmentText("ORDALIX_TEST_TOTAL_PHYS").c_str(), 0, &bytes))
    status->ullTotalPhys = bytes;
  if (TestFigureAt(EnvironmentText("ORDALIX_TEST_AVAIL_PHYS").c_str(), query, &bytes))
    status->ullAvailPhys = bytes;
}
#endif

MEMORYSTATUSEX QueryMemory() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof(status);
  GlobalMemoryStatusEx(&status);
#ifdef ORDALIX_TEST_BUILD
  ApplyTestFigures(&status);
#endif
  return status;
}

int32_t TakeSnapshot() {
  MEMORYSTATUSEX status = QueryMemory();
  return UsedMBOf(status.ullTotalPhys, status.ullAvailPhys);
}
