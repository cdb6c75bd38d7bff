#include "testbuild/helper_handover.h"

#include <stdio.h>

#include "testbuild/run_report.h"
#include "testbuild/test_figures.h"

void HandHelperToTest(HANDLE helper, int start) {
  char text[32];
  DWORD length = GetEnvironmentVariableA("ORDALIX_TEST_HELPER_HOLDER", text, sizeof(text));
  uint64_t holderId;
  if (!helper || length == 0 || length >= sizeof(text) || !TestFigureAt(text, 0, &holderId)) return;
  HANDLE holder = OpenProcess(PROCESS_DUP_HANDLE, FALSE, (DWORD)holderId);
  if (!holder) return;
  HANDLE held = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), helper, holder, &held,
                      SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0)) {
    char point[40];
    snprintf(point, sizeof(point), "helper%d=%lx", start, (unsigned long)(ULONG_PTR)held);
    ReportRunPoint(point);
  }
  CloseHandle(holder);
}
