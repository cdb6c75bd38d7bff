#include "toolkit/toolkit.h"
HANDLE TkRunProgram(const wchar_t*, const char*) { return 0; }
bool TkProgramRunning(HANDLE) { return false; }
void TkKillProgram(HANDLE, UINT) {}
