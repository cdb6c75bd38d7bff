// The progress dialog over the backdrop, its event loop, the completion and the cancel question.
#include <windows.h>
#include <commctrl.h>

#include "frontend/banners.h"
#include "frontend/event_loop.h"
#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"

namespace {

PassEvent WaitForPassEvent() {
  switch (TkWaitEvent(10)) {
    case TkGadgetEvent:
      return TkEventGadget() == CancelButton ? PassCancelClicked : PassNothing;
    case TkCloseEvent:
      return PassClosed;
    default:
      return PassNothing;
  }
}

bool IsWorkerDone() { return workerDone == 1; }

}  // namespace

void OpenProgressDialog() {
  std::string title = AppTitle();
  if (!TkOpenWindow(BackdropWindow, 0, 0, 0, 0, title.c_str(),
                    TkWindowBorderless | TkWindowMaximized, 0))
    ExitProgram();
  TkImageGadget(BackdropView, 0, 0, 100, 100, TkImageHandle(BackdropImage));
  TkSetAlwaysOnTop(BackdropWindow, true);

  // Without window 1 only the backdrop stays, and only a close event ends the program.
  if (TkOpenWindow(ProgressWindow, 0, 0, 500, 400, title.c_str(),
                   TkWindowBorderless | TkWindowCentredOnParent, TkWindowHandle(BackdropWindow))) {
    for (int gadget = 2; gadget < 2 + bannerCount; gadget++) {  // in number order
      for (const Banner& banner : banners) {
        if (banner.gadget == gadget)
          TkImageGadget(gadget, banner.x, banner.y, 0, 0, TkImageHandle(banner.image));
      }
    }
    TkTextGadget(InfoText, 60, 60, 380, 60, infoText);
    TkProgressBarGadget(ProgressBar, 60, 130, 380, 20, 0, 100, TkProgressMarquee);
    TkButtonGadget(CancelButton, 340, 320, 100, 20, cancelCaption);
    TkDisableWindow(BackdropWindow);
    SendMessageA(TkGadgetHandle(ProgressBar), PBM_SETMARQUEE, 1, 1);
    snapshotBefore = TakeSnapshot();
    workerThread = StartWorker();
  }
  RunEventLoop();
}

void RunEventLoop() {
  static const EventLoopSteps steps = {WaitForPassEvent, IsWorkerDone, FinishRun, ConfirmCancel};
  RunEventPasses(steps);
  ExitProgram();
}

void FinishRun() {
  TkFreeGadget(BackdropView);
  TkFreeImage(BackdropImage);
  TkResizeWindow(BackdropWindow, 0, 0, 0, 0);
  TkSetAlwaysOnTop(BackdropWindow, false);
  TkCloseWindow(ProgressWindow);
  // The banner gadgets draw opaque banners straight from the images, so these go only now that
  // window 1 is closed. Nothing is dispatched in between.
  for (const Banner& banner : banners) TkFreeImage(banner.image);
  snapshotAfter = TakeSnapshot();
  TkMessageBox(AppTitle().c_str(), ResultText(snapshotBefore, snapshotAfter).c_str(),
               MB_OK | MB_ICONINFORMATION);
}

void ConfirmCancel() {
  if (TkMessageBox(AppTitle().c_str(), cancelQuestionText, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The worker is stopped first, so that it cannot start another helper behind EndAllHelpers.
  StopWorker(workerThread);
  EndAllHelpers();
  ExitProgram();
}
