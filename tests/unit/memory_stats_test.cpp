#include "frontend/memory_stats.h"

#include <gtest/gtest.h>

TEST(MemoryStats, Placeholder) { EXPECT_EQ(TotalMBOf(4294967296ull), 4096); }
