// Ordalix: frees physical memory by memory pressure. The main sequence.
#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TkSetUp();
  appName = productName;
  appVersion = productVersion;

  if (HandOverToRunningInstance()) ExitProgram();
  CheckHelperFile();
  CheckMemory();
  LoadBanners();

  int reply = AskToStart();
  if (reply == IDYES) {
    CaptureScreen();
    DimBackdrop();
  } else if (reply == IDNO) {
    ExitProgram();
  }
  OpenProgressDialog();  // runs the event loop; every way out ends in ExitProgram
}
