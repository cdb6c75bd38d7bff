// Which helpers a run starts for a given number of 128-MB units of physical memory.
#pragma once
#include <stdint.h>

enum { helperSlotCount = 16 };

struct CleaningPlan {
  int runCount = 0;                              // run k goes to slot k (1-based slots)
  const char* parameters[helperSlotCount] = {};  // helper_sizes.h's parameters
};

CleaningPlan CleaningPlanFor(int32_t sizeUnits);
