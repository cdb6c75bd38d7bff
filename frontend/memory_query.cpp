// The front end's one read of the memory status. Alone in its file: a program linked with a
// QueryMemory of its own gets that one instead (the test build, the worker's tests and bench),
// which reads the status through ReadMemoryStatus as this one does.
#include "frontend/ordalix.h"

MEMORYSTATUSEX QueryMemory() { return ReadMemoryStatus(); }
