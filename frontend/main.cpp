// Ordalix: frees physical memory by memory pressure. The main sequence.
#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"
#ifdef ORDALIX_TEST_BUILD
#include "frontend/test_figures.h"
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TkSetUp();
  appName = productName;
  appVersion = productVersion;
#ifdef ORDALIX_TEST_BUILD
  runObserver = TestRunObserver();
#endif

  if (HandOverToRunningInstance()) ExitProgram();
  CheckHelperFile();
  CheckMemory();
  LoadBanners();

  int reply = AskToStart();
  if (reply == IDYES) {
    if (runObserver) runObserver("capture");
    CaptureScreen();
    DimBackdrop();
  } else if (reply == IDNO) {
    ExitProgram();
  }
  OpenProgressDialog();  // runs the event loop; every way out ends in ExitProgram
}
