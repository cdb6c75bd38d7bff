#include <string>

#include "frontend/helper_file.h"
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// The helper sees exactly `"Vesk.exe" /512` as its command line, whatever folder it was started
// from, and starts in the current directory.
HANDLE StartHelperProgram(const std::wstring& programPath, const char* parameter) {
  size_t slash = programPath.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? programPath : programPath.substr(slash + 1);
  std::string commandLine = "\"" + std::string(name.begin(), name.end()) + "\" " + parameter;
  return TkRunProgram(programPath.c_str(), commandLine.c_str());
}

// Found next to Ordalix.exe whatever the current directory is, as the system's search for a
// program named without a folder finds it first there; unlike that search, from a folder of any
// length.
HANDLE StartVesk(const char* parameter) {
  return StartHelperProgram(TkPathNextToProgram(helperFile), parameter);
}
