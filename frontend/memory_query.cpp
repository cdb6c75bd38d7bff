#include "frontend/memory_stats.h"
#include "frontend/ordalix.h"
MEMORYSTATUSEX QueryMemory() { MEMORYSTATUSEX s = {}; s.dwLength = sizeof(s); GlobalMemoryStatusEx(&s); return s; }
int32_t TakeSnapshot() { MEMORYSTATUSEX s = QueryMemory(); return UsedMBOf(s.ullTotalPhys, s.ullAvailPhys); }
