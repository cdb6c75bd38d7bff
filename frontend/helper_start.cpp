// Starting one helper. Alone in its file: a program linked with a StartHelper of its own gets
// that one instead (the test build reports and can slow each start; the worker's tests and bench
// start stand-ins).
#include <string>

#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// Found next to Ordalix.exe whatever the current directory is; the helper starts in the
// current directory and sees exactly `"Vesk.exe" /512` as its command line.
HANDLE StartHelper(const char* parameter) {
  std::wstring path = TkPathNextToProgram("Vesk.exe");
  if (path.empty()) return 0;
  std::string commandLine = std::string("\"Vesk.exe\" ") + parameter;
  return TkRunProgram(path.c_str(), commandLine.c_str());
}
