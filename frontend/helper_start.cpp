// Starting one helper. Alone in its file: a program linked with a StartHelper of its own gets
// that one instead (the test build reports and can slow each start, then starts Vesk.exe through
// StartVesk as this one does; the worker's tests and bench start stand-ins through
// StartHelperProgram).
#include "frontend/ordalix.h"

HANDLE StartHelper(const char* parameter) { return StartVesk(parameter); }
