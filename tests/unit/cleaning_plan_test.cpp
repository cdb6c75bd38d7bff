/*
 * Checks CleaningPlanFor against a table written as ranges of units. RunsOf turns a plan into a
 * list of strings that compares directly with a row, and ClaimedMB adds up a row's sizes, so the
 * table itself is checked before plans are compared with it. The second test takes counts outside
 * the table, including both ends of int32_t.
 */
#include "frontend/cleaning_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Row {
  int32_t firstUnits, lastUnits;
  std::vector<std::string> runs;
};

std::vector<std::string> Times(int count, const char* parameter) {
  return std::vector<std::string>(count, parameter);
}

// The plan by ranges of units, every range inclusive; everything outside 1 to 64 is empty.
const std::vector<Row> rows = {
    {1, 1, {"/128"}},
    {2, 2, {"/256"}},
    {3, 4, {"/512"}},
    {5, 6, {"/512", "/256"}},
    {7, 8, Times(2, "/512")},
    {9, 12, Times(3, "/512")},
    {13, 16, Times(4, "/512")},
    {17, 20, Times(5, "/512")},
    {21, 24, Times(6, "/512")},
    {25, 32, Times(8, "/512")},
    {33, 40, Times(10, "/512")},
    {41, 48, Times(12, "/512")},
    {49, 56, Times(14, "/512")},
    {57, 64, Times(16, "/512")},
};

std::vector<std::string> RunsOf(int32_t sizeUnits) {
  CleaningPlan plan = CleaningPlanFor(sizeUnits);
  EXPECT_GE(plan.runCount, 0);
  EXPECT_LE(plan.runCount, helperSlotCount);
  std::vector<std::string> runs;
  // The expectations above do not stop the test, so the second bound keeps a runCount that is too
  // large from reading past the slots.
  for (int i = 0; i < plan.runCount && i < helperSlotCount; i++) runs.push_back(plan.parameters[i]);
  return runs;
}

int ClaimedMB(const std::vector<std::string>& runs) {
  int sum = 0;
  // Dropping the slash leaves the number: "/512" and "/256" add up to 768, which is 128 times 6
  // units.
  for (const std::string& run : runs) sum += std::stoi(run.substr(1));
  return sum;
}

TEST(CleaningPlan, EveryUnitCountFromTheTable) {
  int32_t expectedFirst = 1;
  for (const Row& row : rows) {
    ASSERT_EQ(row.firstUnits, expectedFirst) << "the table has a gap";
    expectedFirst = row.lastUnits + 1;
    // Together the helpers of a row claim 128 MB times the row's upper end.
    EXPECT_EQ(ClaimedMB(row.runs), 128 * row.lastUnits);
    for (int32_t units = row.firstUnits; units <= row.lastUnits; units++) {
      EXPECT_EQ(RunsOf(units), row.runs) << units << " units";
    }
  }
}

TEST(CleaningPlan, EmptyOutsideOneToSixtyFour) {
  for (int32_t units : {0, -1, -128, INT32_MIN, 65, 66, 128, 1000, INT32_MAX}) {
    EXPECT_TRUE(RunsOf(units).empty()) << units << " units";
  }
}
}  // namespace
