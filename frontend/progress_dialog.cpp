#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"
void OpenProgressDialog() { RunEventLoop(); }
void RunEventLoop() { ExitProgram(); }
void FinishRun() {}
void ConfirmCancel() {}
