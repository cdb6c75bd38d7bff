// Small helpers of the Wine tests for the child programs next to win_tests.exe.
#pragma once
#include <windows.h>

#include <string>

#include "frontend/ordalix.h"
#include "tests/e2e/driver.h"  // ExitCodeOf
#include "toolkit/toolkit.h"

// sleeper.exe, sleeping `ms`, started as the product starts its helper; 0 when it cannot be
// started.
inline HANDLE StartSleeper(unsigned ms) {
  return StartHelperProgram(TkPathNextToProgram("sleeper.exe"), std::to_string(ms).c_str());
}
