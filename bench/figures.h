// What the benches measure with: one clock, the system's process times in the same unit, and
// the statistics they print.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/clock.h"  // NowMs

// A FILETIME (an instant or a duration in 100-ns steps) in ms.
inline double FileTimeMs(const FILETIME& t) {
  return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
}

// The wall clock in the base of the process times that GetProcessTimes gives, and of a
// process's own reading of it: precise where Windows has it (8 and later), else to the tick.
inline double SystemNowMs() {
  typedef void(WINAPI * PreciseTime)(FILETIME*);
  static PreciseTime precise = (PreciseTime)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                  "GetSystemTimePreciseAsFileTime");
  FILETIME now;
  if (precise)
    precise(&now);
  else
    GetSystemTimeAsFileTime(&now);
  return FileTimeMs(now);
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / double(values.size());
}

inline double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One figure for the table that bench/figures-table makes of several runs (bench/whole-run
// --markdown): a line "@figure KEY VALUE" of its own, beside the text for a reader. The table's
// rows, with their targets, name the keys.
inline void PrintFigure(const std::string& key, double value) {
  printf("@figure %s %.4f\n", key.c_str(), value);
}
