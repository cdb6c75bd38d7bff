// The figures a run takes from the memory status, one query each.
#include "frontend/memory_stats.h"
#include "frontend/ordalix.h"

MEMORYSTATUSEX ReadMemoryStatus() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof(status);
  GlobalMemoryStatusEx(&status);
  return status;
}

int32_t SizeUnitsFromMemory() {
  MEMORYSTATUSEX status = QueryMemory();
  return SizeUnitsOf(status.ullTotalPhys);
}

int32_t TakeSnapshot() {
  MEMORYSTATUSEX status = QueryMemory();
  return UsedMBOf(status.ullTotalPhys, status.ullAvailPhys);
}
