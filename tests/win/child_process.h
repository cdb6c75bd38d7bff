// Small helpers of the Wine tests for the child programs next to win_tests.exe.
#pragma once
#include <windows.h>

#include <string>

#include "driver/driver.h"  // ExitCodeOf
#include "toolkit/toolkit.h"

// sleeper.exe, sleeping `ms`; 0 when it cannot be started.
inline HANDLE StartSleeper(unsigned ms) {
  std::string line = "\"sleeper.exe\" " + std::to_string(ms);
  return TkRunProgram(TkPathNextToProgram("sleeper.exe").c_str(), line.c_str());
}
