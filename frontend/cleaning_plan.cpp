#include "frontend/cleaning_plan.h"

#include "helper/helper_sizes.h"

namespace {
struct PlanRow {
  int32_t lastUnits;  // the row covers units above the previous row's lastUnits up to this
  int count512;
  const char* single;  // the one run below 5 units, or the run after the /512s at 5 to 6
};
const char* const p128 = helperSize128.parameter;
const char* const p256 = helperSize256.parameter;

// Rows in ascending order; the first row starts at 1 unit. Above 64 units the plan is empty.
const PlanRow planRows[] = {
    {1, 0, p128},      {2, 0, p256},      {4, 1, nullptr},   {6, 1, p256},      {8, 2, nullptr},
    {12, 3, nullptr},  {16, 4, nullptr},  {20, 5, nullptr},  {24, 6, nullptr},  {32, 8, nullptr},
    {40, 10, nullptr}, {48, 12, nullptr}, {56, 14, nullptr}, {64, 16, nullptr},
};
}  // namespace

CleaningPlan CleaningPlanFor(int32_t sizeUnits) {
  CleaningPlan plan;
  if (sizeUnits < 1) return plan;
  for (const PlanRow& row : planRows) {
    if (sizeUnits > row.lastUnits) continue;
    for (int i = 0; i < row.count512; i++)
      plan.parameters[plan.runCount++] = helperSize512.parameter;
    if (row.single) plan.parameters[plan.runCount++] = row.single;
    return plan;
  }
  return plan;
}
