// The progress dialog over the backdrop, its event loop, the completion and the cancel question.
#include <windows.h>
#include <commctrl.h>

#include "frontend/banners.h"
#include "frontend/dialog_scale.h"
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

// A rectangle of the dialog's 96-DPI layout at the layout DPI.
LayoutBox Scaled(int x, int y, int width, int height) {
  return ScaledBox(x, y, width, height, TkLayoutDpi());
}

}  // namespace

DisplayRoom ReadDisplay() {
  RECT screen = TkPrimaryScreen(), area = TkPrimaryWorkArea();
  return {TkPrimaryMonitorDpi(),
          {screen.left, screen.top, screen.right, screen.bottom},
          {area.left, area.top, area.right, area.bottom}};
}

void OpenProgressDialog() {
  TkOnSessionEnd(EndWithTheSession);
  std::string title = AppTitle();
  if (!TkOpenWindow(BackdropWindow, 0, 0, 0, 0, title.c_str(),
                    TkWindowBorderless | TkWindowMaximized, 0))
    ExitProgram();
  TkImageGadget(BackdropView, 0, 0, 100, 100, TkImageHandle(BackdropImage));
  TkSetAlwaysOnTop(BackdropWindow, true);

  // Without window 1 only the backdrop stays, and only a close event ends the program.
  // The dialog's layout is made for 96 DPI. On a scaled display it grows with the primary
  // monitor's DPI, in the GUI font at that DPI, and the banners are drawn stretched to fit it; on
  // a screen too small for that it is made smaller until, centred on the screen, it lies inside
  // the work area. At 96 DPI on a screen whose work area holds it every figure is the one written
  // here, but for a dialog as large as the screen, which is one pixel narrower (TkOpenWindow). The
  // backdrop is not scaled: it is the screen's own pixels.
  DisplayRoom room = QueryDisplay();
  TkSetLayoutDpi(DialogDpi(room.dpi, room.screen, room.workArea));
  if (TkOpenWindow(ProgressWindow, 0, 0, TkScaled(dialogWidth), TkScaled(dialogHeight),
                   title.c_str(), TkWindowBorderless | TkWindowCentredOnParent,
                   TkWindowHandle(BackdropWindow))) {
    // In number order.
    for (int gadget = Banner1View; gadget < Banner1View + bannerCount; gadget++) {
      for (const Banner& banner : banners) {
        if (banner.gadget != gadget) continue;
        LayoutBox b =
            Scaled(banner.x, banner.y, TkImageWidth(banner.image), TkImageHeight(banner.image));
        TkImageGadget(gadget, b.x, b.y, 0, 0, TkImageHandle(banner.image));
        TkStretchImageGadget(gadget, b.width, b.height);
      }
    }
    LayoutBox b = Scaled(60, 60, 380, 60);
    TkTextGadget(InfoText, b.x, b.y, b.width, b.height, infoText);
    b = Scaled(60, 130, 380, 20);
    TkProgressBarGadget(ProgressBar, b.x, b.y, b.width, b.height, 0, 100, TkProgressMarquee);
    b = Scaled(340, 320, 100, 20);
    TkButtonGadget(CancelButton, b.x, b.y, b.width, b.height, cancelCaption);
    TkDisableWindow(BackdropWindow);
    SendMessageA(TkGadgetHandle(ProgressBar), PBM_SETMARQUEE, 1, 1);
    snapshotBefore = TakeSnapshot();
    workerThread = StartWorker();
  }
  RunEventLoop();
}

namespace {

// A close event ends the program without ending the helpers, but not before the worker has
// stopped: a process being created is resumed only at the end of CreateProcess, so an exit
// while the worker is inside it would leave that helper suspended for good. The worker stops
// between two starts, so this waits for one CreateProcess at most. Only then are the helpers
// let go, to run to their own end after the program's.
[[noreturn]] void EndLeavingHelpersRunning() {
  StopWorker(workerThread);
  LetHelpersOutlive();
  ExitProgram();
}

}  // namespace

void RunEventLoop() {
  static const EventLoopSteps steps = {WaitForPassEvent, IsWorkerDone, FinishRun, ConfirmCancel};
  RunEventPasses(steps);
  EndLeavingHelpersRunning();
}

// Windows ends the program once its windows have answered WM_ENDSESSION, so the close event's
// path is taken here, inside the message, wherever the main thread stood.
void EndWithTheSession() { EndLeavingHelpersRunning(); }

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
  std::string text = ResultText(HelpersStarted(), snapshotBefore, snapshotAfter);
  TkMessageBox(AppTitle().c_str(), text.c_str(), MB_OK | MB_ICONINFORMATION);
}

void ConfirmCancel() {
  if (TkMessageBox(AppTitle().c_str(), cancelQuestionText, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The worker is stopped first, so that it cannot start another helper behind EndAllHelpers.
  StopWorker(workerThread);
  EndAllHelpers();
  ExitProgram();
}
