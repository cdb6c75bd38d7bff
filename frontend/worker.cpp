#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"
int32_t SizeUnitsFromMemory() { return 0; }
int32_t (*workerSizeUnits)() = SizeUnitsFromMemory;
HANDLE (*helperStarter)(const char*) = StartHelper;
DWORD WINAPI RunWorker(void*) { return 0; }
HANDLE StartWorker() { return 0; }
void StopWorker(HANDLE) {}
void EndAllHelpers() {}
HANDLE StartHelper(const char*) { return 0; }
bool IsHelperRunning(HANDLE) { return false; }
