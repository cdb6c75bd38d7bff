// Small helpers of the Wine tests for the child programs next to win_tests.exe.
#pragma once
#include <windows.h>

#include <string>

#include "tests/e2e/driver.h"  // ExitCodeOf
#include "toolkit/toolkit.h"

inline std::wstring NextToTests(const char* name) {
  wchar_t path[TkPathChars];
  TkPathNextToProgram(name, path, TkPathChars);
  return path;
}

// sleeper.exe, sleeping `ms`; 0 when it cannot be started.
inline HANDLE StartSleeper(unsigned ms) {
  std::string line = "\"sleeper.exe\" " + std::to_string(ms);
  return TkRunProgram(NextToTests("sleeper.exe").c_str(), line.c_str());
}
