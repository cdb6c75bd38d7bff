#include <windows.h>
#include <commctrl.h>

#include "toolkit/common_controls.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

void TkSetUp() {
  TkLoadDllsFromSystemOnly(TkKernelDllSearchCalls());
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  TkInitCommonControlsEx(&controls);
}

// Every table's shut-down, here and only here. Windows first: destroying an owner destroys the
// windows it owns, and a window takes its gadgets with it; then what is left of the gadgets and
// the queued events. The images only then, when no gadget can draw them any more.
void TkShutDown() {
  TkShutDownWindows();
  TkShutDownGadgets();
  TkShutDownScale();
  TkClearEvents();
  TkShutDownImages();
  TkShutDownThreads();
}
