// Window placement arithmetic. Platform-free.
#pragma once
#include <stdint.h>

// A length of a 96-DPI layout at `dpi`, rounded to the nearest pixel as MulDiv rounds (half away
// from zero), without overflow on the way.
inline int TkScaledLength(int length, int dpi) {
  int64_t product = static_cast<int64_t>(length) * dpi;
  int64_t half = product < 0 ? -48 : 48;
  return static_cast<int>((product + half) / 96);
}

// The left (or top) edge that centres a span of `size` on the span from `low` to `high`.
// The division truncates toward zero, and an edge left of (or above) 0 is moved to 0, so a
// window larger than its parent starts at the screen's edge.
inline int CentredEdge(int low, int high, int size) {
  int edge = low + (high - low - size) / 2;
  return edge < 0 ? 0 : edge;
}
