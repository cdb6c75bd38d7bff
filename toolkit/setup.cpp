#include <windows.h>
#include <commctrl.h>

#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

void TkSetUp() {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void TkShutDown() {
  TkShutDownWindows();
  TkShutDownImages();
  TkShutDownThreads();
}
