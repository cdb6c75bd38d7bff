// The passes of the progress dialog's event loop, apart from the toolkit, so that their order
// can be tried natively.
#pragma once

enum PassEvent { PassNothing, PassCancelClicked, PassClosed };

struct EventLoopSteps {
  PassEvent (*waitForEvent)();  // one wait of at most 10 ms
  bool (*isWorkerDone)();
  void (*finishRun)();
  void (*confirmCancel)();  // returns only when the run goes on
};

// Runs passes until one ends the loop: a close event, or the pass that finished the run.
void RunEventPasses(const EventLoopSteps& steps);
