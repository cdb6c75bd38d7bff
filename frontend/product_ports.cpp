// The product's ports (frontend/ports.h): the system's figures and Vesk.exe.
#include "frontend/ports.h"

MEMORYSTATUSEX QueryMemory() { return ReadMemoryStatus(); }

HANDLE StartHelper(const char* parameter) { return StartVesk(parameter); }

DisplayRoom QueryDisplay() { return ReadDisplay(); }
