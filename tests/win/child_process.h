// Small helpers of the Wine tests for the child programs next to win_tests.exe.
#pragma once
#include <windows.h>

#include <string>

#include "driver/driver.h"  // ExitCodeOf
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

// sleeper.exe, sleeping `ms`, started as the product starts its helper; 0 when it cannot be
// started.
inline HANDLE StartSleeper(unsigned ms) {
  return StartHelperProgram(TkPathNextToProgram("sleeper.exe"), std::to_string(ms).c_str());
}
