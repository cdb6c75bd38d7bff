// The test build's report of the run: one line per point (run_report_lines.h), e.g.
//   query2 gdi 41 user 23 images 11111 view 1
// Under Wine 8 GetGuiResources always gives 0, so the line also says, image by image
// and for gadget 1, whether the bitmap or window still exists. A handle seen once is kept, so
// that a freed image still counts as alive if its bitmap was not really deleted.
#include "testbuild/run_report.h"

#include <stdio.h>

#include "frontend/ordalix.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/test_environment.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

namespace {

HBITMAP imageSeen[lastImage + 1];  // by image number
HWND viewSeen;
SRWLOCK reportLock = SRWLOCK_INIT;  // the worker thread reports too

}  // namespace

void ReportRunPoint(const char* point) {
  const std::string& reportPath = TheTestEnvironment().reportPath;
  if (reportPath.empty()) return;
  AcquireSRWLockExclusive(&reportLock);
  char images[lastImage + 1] = {};  // one character an image, from image 1
  for (int n = 1; n <= lastImage; n++) {
    if (HBITMAP now = TkImageHandle(n)) imageSeen[n] = now;
    images[n - 1] = imageSeen[n] && GetObjectType(imageSeen[n]) == OBJ_BITMAP ? '1' : '0';
  }
  if (HWND now = TkGadgetHandle(BackdropView)) viewSeen = now;
  char line[160];
  int lineLength = snprintf(line, sizeof(line), ORDALIX_RUN_POINT_FORMAT "\n", point,
                            GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                            GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), images,
                            viewSeen && IsWindow(viewSeen) ? 1 : 0);
  {
    TkFileHandle file(CreateFileA(reportPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written;
    if (file) WriteFile(file, line, (DWORD)lineLength, &written, nullptr);
  }
  ReleaseSRWLockExclusive(&reportLock);
}
