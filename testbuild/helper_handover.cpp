/*
 * Duplicates a helper's handle into the process the environment names, then reports the value
 * under which that process can use it.
 */
#include "testbuild/helper_handover.h"

#include <stdio.h>

#include "testbuild/run_report.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"
#include "toolkit/handle.h"

void HandHelperToTest(HANDLE helper, int start) {
  std::optional<uint32_t> holderId = TheTestEnvironment().helperHolder;
  if (!helper || !holderId) return;
  TkHandle holder(OpenProcess(PROCESS_DUP_HANDLE, FALSE, *holderId));
  if (!holder) return;
  // Receives a number in the holder's handle table, not in this process's, so it must not be used
  // or closed here.
  HANDLE held = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), helper, holder, &held,
                      SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0)) {
    char point[40];
    snprintf(point, sizeof(point), ORDALIX_HELPER_POINT_FORMAT, start,
             (unsigned long)(ULONG_PTR)held);
    ReportRunPoint(point);
  }
}
