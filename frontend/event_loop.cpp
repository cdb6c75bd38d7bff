#include "frontend/event_loop.h"

void RunEventPasses(const EventLoopSteps& steps) {
  for (;;) {
    PassEvent event = steps.waitForEvent();
    // The flag is read after the wait, so a run that ended during it is finished in this pass,
    // and whatever the wait returned (a click on "Abbrechen" too) is dropped.
    if (steps.isWorkerDone()) {
      steps.finishRun();
      return;
    }
    if (event == PassCancelClicked) steps.confirmCancel();
    if (event == PassClosed) return;
  }
}
