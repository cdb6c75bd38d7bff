// The test build's memory figures, which come from its environment instead of the system.
#pragma once
#include <stdint.h>

// The decimal byte count `index` (0-based) of a comma-separated list; past the end of the list
// the last entry repeats. False when the list is empty or the entry is not a plain decimal
// number that fits in 64 bits, so the real figure is kept.
bool TestFigureAt(const char* list, int index, uint64_t* bytes);
