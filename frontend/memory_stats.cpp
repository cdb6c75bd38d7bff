#include "frontend/memory_stats.h"

static int64_t MBOf(uint64_t bytes) {
  return static_cast<int64_t>(bytes) / 1024 / 1024;
}

int64_t TotalMBOf(uint64_t totalPhys) { return MBOf(totalPhys); }

int32_t UsedMBOf(uint64_t totalPhys, uint64_t availPhys) {
  return static_cast<int32_t>(static_cast<uint32_t>(MBOf(totalPhys - availPhys)));
}

int32_t SizeUnitsOf(uint64_t totalPhys) {
  return static_cast<int32_t>(static_cast<uint32_t>(MBOf(totalPhys) / 128));
}

bool FreedAmount(int32_t before, int32_t after, int64_t* shownMB) {
  int32_t difference = static_cast<int32_t>(static_cast<uint32_t>(before) - static_cast<uint32_t>(after));
  if (difference < 1) return false;
  *shownMB = static_cast<int64_t>(before) - static_cast<int64_t>(after);
  return true;
}
