// The clock of the driver, the tests and the benches: one, so that figures taken by the driver
// and by a bench in the same program are in the same base.
#pragma once
#include <windows.h>

// QueryPerformanceCounter in milliseconds.
inline double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}
