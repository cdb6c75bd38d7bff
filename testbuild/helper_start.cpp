// The test build's StartHelper, linked into OrdalixTest.exe in place of frontend/helper_start.cpp
// (the seam: testbuild/memory_query.cpp). The product's start, reported as "start<N>" just before
// it (N counts the run's starts), and with ORDALIX_TEST_START_MS set, begun only that many
// milliseconds after the report, so that a test can act while the worker is still starting
// helpers. Each helper made is handed to the test that asks for it (testbuild/helper_handover.h).
#include <stdlib.h>

#include <string>

#include "frontend/ordalix.h"
#include "testbuild/helper_handover.h"
#include "testbuild/run_report.h"

HANDLE StartHelper(const char* parameter) {
  static volatile LONG startCount;
  int start = InterlockedIncrement(&startCount);
  std::string point = "start" + std::to_string(start);
  ReportRunPoint(point.c_str());
  char wait[16];
  DWORD length = GetEnvironmentVariableA("ORDALIX_TEST_START_MS", wait, sizeof(wait));
  if (length > 0 && length < sizeof(wait)) Sleep(strtoul(wait, nullptr, 10));
  HANDLE helper = StartVesk(parameter);
  HandHelperToTest(helper, start);
  return helper;
}
