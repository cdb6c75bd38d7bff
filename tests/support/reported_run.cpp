/*
 * Hands the test build a report path in its environment, which has to be set before the program
 * starts, and later parses that file to count the start points written so far.
 */
#include "tests/support/reported_run.h"

#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"
#include "tests/support/step_timeout.h"

const char* const sixteenHelpers = "8589934592";

bool StartReportedRun(CleaningRun& run, const wchar_t* name, Env env, std::wstring* report) {
  std::wstring folder = StageFolder(name, true);
  *report = folder + L"\\report.txt";
  env.push_back({testReportVariable, Narrow(*report)});
  return UseHelper(folder, ORDALIX_STAND_IN_HELPER) && StartRun(run, folder, env, stepTimeoutMs);
}

size_t StartsBegun(const std::wstring& report) {
  return PointsNamed(ParseRunReport(ReadBytes(report)), startPoint).size();
}
