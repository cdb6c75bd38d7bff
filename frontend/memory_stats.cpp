#include "frontend/memory_stats.h"

// Signed, truncating division, as the megabytes have always been counted.
static int64_t MBOf(uint64_t bytes) { return static_cast<int64_t>(bytes) / 1024 / 1024; }

int64_t TotalMBOf(uint64_t totalPhys) { return MBOf(totalPhys); }

// The difference is taken in bytes before dividing, not as a difference of two MB values.
int32_t UsedMBOf(uint64_t totalPhys, uint64_t availPhys) {
  return static_cast<int32_t>(static_cast<uint32_t>(MBOf(totalPhys - availPhys)));
}

int32_t SizeUnitsOf(uint64_t totalPhys) {
  return static_cast<int32_t>(static_cast<uint32_t>(MBOf(totalPhys) / 128));
}

// Without a helper the figures moved only with the rest of the machine and with what the program
// gave back itself (the backdrop and the banners go just before the second snapshot).
// Decided on the 64-bit difference: a 32-bit one wraps when the snapshots lie more than 2^31 MB
// apart, and would then report a negative amount as freed, or a freed amount as nothing.
bool FreedAmount(int helpersStarted, int32_t before, int32_t after, int64_t* shownMB) {
  if (helpersStarted < 1) return false;
  int64_t difference = static_cast<int64_t>(before) - static_cast<int64_t>(after);
  if (difference < 1) return false;
  *shownMB = difference;
  return true;
}
