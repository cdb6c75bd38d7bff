#include "toolkit/toolkit.h"
TkEvent TkWaitEvent(unsigned timeoutMs) { Sleep(timeoutMs); return TkNoEvent; }
int TkEventGadget() { return 0; }
