#include "toolkit/internal.h"
#include "toolkit/toolkit.h"
HANDLE TkCreateThread(TkThreadProc, void*) { return 0; }
bool TkThreadRunning(HANDLE) { return false; }
void TkWaitThread(HANDLE) {}
void TkShutDownThreads() {}
