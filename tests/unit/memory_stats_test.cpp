#include "frontend/memory_stats.h"

#include <gtest/gtest.h>

#include "frontend/texts.h"

namespace {
const uint64_t MB = 1048576;

TEST(MemoryStats, TotalAndSizeUnits) {
  struct Case {
    uint64_t totalPhys;
    int64_t totalMB;
    int32_t sizeUnits;
  } cases[] = {
      {4294967296ull, 4096, 32},
      {1073741823ull, 1023, 7},
      {134217728ull, 128, 1},  // the smallest machine that passes the start-up check
      {134217727ull, 127, 0},
      {8589934592ull, 8192, 64},
      {8724152320ull, 8320, 65},
      {0, 0, 0},
      // Signed division: all bits set is -1 bytes, which truncates to 0, not to 2^44 MB.
      {UINT64_MAX, 0, 0},
      {1ull << 63, -8796093022208ll, 0},  // -2^36 units, whose low 32 bits are 0
      // Low 32 bits of 2^31 and 2^32 units.
      {128 * MB << 31, 128ll << 31, INT32_MIN},
      {128 * MB << 32, 128ll << 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totalPhys);
    EXPECT_EQ(TotalMBOf(c.totalPhys), c.totalMB);
    EXPECT_EQ(SizeUnitsOf(c.totalPhys), c.sizeUnits);
  }
}

TEST(MemoryStats, UsedMB) {
  struct Case {
    uint64_t totalPhys, availPhys;
    int32_t usedMB;
  } cases[] = {
      {4294967296ull, 4294967296ull - 1048575, 0},  // truncated, not rounded
      {4294967296ull, 4294967296ull - MB, 1},
      {2 * MB, 1, 1},   // bytes first: 2 MB - 0 MB would give 2
      {0, 3 * MB, -3},  // more available than total: signed, towards zero
      {0, 3 * MB - 1, -2},
      {(1ull << 52) + 5 * MB, 0, 5},  // low 32 bits of 2^32 + 5 MB
      {(1ull << 51), 0, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.totalPhys << " - " << c.availPhys);
    EXPECT_EQ(UsedMBOf(c.totalPhys, c.availPhys), c.usedMB);
  }
}

TEST(MemoryStats, FreedAmountAndResultText) {
  const std::string freedPrefix = "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: ";
  struct Case {
    int helpersStarted;
    int32_t before, after;
    const char* shown;  // null: nothing freed
  } cases[] = {
      {1, 2000, 1500, "500"},
      {16, 1999, 2000, nullptr},
      {1, 1500, 1500, nullptr},
      {3, 1001, 1000, "1"},
      {1, -3, -10, "7"},
      {1, INT32_MAX, 0, "2147483647"},
      // More than 2^31 MB apart: the amount is what really changed, never a wrapped one.
      {1, INT32_MAX, -1, "2147483648"},
      {1, INT32_MIN, 1, nullptr},
      {1, INT32_MAX, INT32_MIN, "4294967295"},
      // No helper ran: the plan was empty (8320 MB or more) or every start failed. The figures
      // fell by what the program gave back itself and by the rest of the machine's churn.
      {0, 2000, 1500, nullptr},
      {0, 1001, 1000, nullptr},
      {0, INT32_MAX, INT32_MIN, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.helpersStarted << " helpers, " << c.before << " -> " << c.after);
    int64_t shownMB = -12345;
    bool freed = FreedAmount(c.helpersStarted, c.before, c.after, &shownMB);
    EXPECT_EQ(freed, c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(std::to_string(shownMB), c.shown);
      EXPECT_EQ(ResultText(c.helpersStarted, c.before, c.after), freedPrefix + c.shown + " MB");
    } else {
      EXPECT_EQ(ResultText(c.helpersStarted, c.before, c.after), nothingFreedText);
    }
  }
}
}  // namespace
