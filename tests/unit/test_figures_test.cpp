/*
 * Runs TestFigureAt over a table of comma-separated lists and indexes, checking both its result
 * and the output it leaves: an index past the end takes the last entry, and only the entry chosen
 * has to be well formed.
 */
#include "testbuild/test_figures.h"

#include <gtest/gtest.h>

namespace {
TEST(TestFigures, OnePerQueryTheLastRepeating) {
  struct Case {
    const char* list;
    int index;
    bool found;
    uint64_t bytes;
  } cases[] = {
      {"1073741824", 0, true, 1073741824},
      {"1073741824", 3, true, 1073741824},
      {"100,200,300", 0, true, 100},
      {"100,200,300", 1, true, 200},
      {"100,200,300", 2, true, 300},
      {"100,200,300", 7, true, 300},
      {"0", 0, true, 0},
      {"18446744073709551615", 0, true, UINT64_MAX},
      // Malformed entries keep the system's figure.
      {"", 0, false, 0},
      {"18446744073709551616", 0, false, 0},
      {"12 ", 0, false, 0},
      {"-5", 0, false, 0},
      {"100,,300", 1, false, 0},
      {"100,x,300", 2, true, 300},
      {"100,200,", 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.list << "\" #" << c.index);
    // No case lists 42, so an output changed by a refused entry shows.
    uint64_t bytes = 42;
    EXPECT_EQ(TestFigureAt(c.list, c.index, &bytes), c.found);
    EXPECT_EQ(bytes, c.found ? c.bytes : 42);
  }
  uint64_t bytes = 42;
  EXPECT_FALSE(TestFigureAt(nullptr, 0, &bytes));
}
}  // namespace
