// The front end's one read of the memory status. Alone in its file: a program linked with a
// QueryMemory of its own gets that one instead (the test build, the worker's tests and bench).
#include "frontend/ordalix.h"

MEMORYSTATUSEX QueryMemory() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof(status);
  GlobalMemoryStatusEx(&status);
  return status;
}
