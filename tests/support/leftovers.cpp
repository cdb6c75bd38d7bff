/*
 * Polls the process list by program name until none of the three programs is left, then reports
 * each name that outlasts the patience as a failure of its own.
 */
#include "tests/support/leftovers.h"

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "frontend/helper_file.h"

void ExpectNothingOfOursRuns(DWORD patienceMs) {
  const wchar_t* names[] = {helperFileWide, productProgram, testProgram};
  auto left = [&] {
    size_t count = 0;
    for (const wchar_t* name : names) count += ProcessIdsNamed(name).size();
    return count;
  };
  if (PollUntil(patienceMs, [&] { return left() == 0; }, 20)) return;
  for (const wchar_t* name : names)
    EXPECT_EQ(ProcessIdsNamed(name).size(), 0u) << "still running: " << Narrow(name);
}
