// The test build's environment as the process has it (testbuild/test_environment.h).
#include <windows.h>

#include "testbuild/test_environment.h"

// A value longer than the buffer counts as unset (test_environment.h).
static std::string EnvironmentText(const char* name) {
  char buffer[4096];
  DWORD length = GetEnvironmentVariableA(name, buffer, sizeof(buffer));
  if (length == 0 || length >= sizeof(buffer)) return std::string();
  return std::string(buffer, length);
}

// Nothing changes the process's environment while it runs, so once is enough; a static of a
// function is made once even when two threads ask at the same time.
const TestEnvironment& TheTestEnvironment() {
  static const TestEnvironment environment = ParseTestEnvironment(EnvironmentText);
  return environment;
}
