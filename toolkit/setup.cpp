#include <windows.h>
#include <commctrl.h>

#include "toolkit/common_controls.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

void TkSetUp() {
  TkLoadDllsFromSystemOnly();
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  TkInitCommonControlsEx(&controls);
}

void TkShutDown() {
  TkShutDownWindows();
  TkShutDownImages();
  TkShutDownThreads();
}
