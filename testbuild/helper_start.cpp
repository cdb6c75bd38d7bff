// The test build's StartHelper, linked into OrdalixTest.exe in place of frontend/helper_start.cpp
// (the seam and its variables: testbuild/test_environment.h). The product's start, reported as
// startPoint just before it (run_report_lines.h), and slowed where the environment asks.
// Each helper made is handed to the test that asks for it (testbuild/helper_handover.h).
#include <string>

#include "frontend/ordalix.h"
#include "testbuild/helper_handover.h"
#include "testbuild/run_report.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"

HANDLE StartHelper(const char* parameter) {
  static volatile LONG startCount;
  int start = InterlockedIncrement(&startCount);
  std::string point = startPoint + std::to_string(start);
  ReportRunPoint(point.c_str());
  if (std::optional<unsigned> ms = TheTestEnvironment().startDelayMs) Sleep(*ms);
  HANDLE helper = StartVesk(parameter);
  HandHelperToTest(helper, start);
  return helper;
}
