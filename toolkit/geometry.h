// Window placement arithmetic. Platform-free.
#pragma once

// The left (or top) edge that centres a span of `size` on the span from `low` to `high`.
// The division truncates toward zero, and an edge left of (or above) 0 is moved to 0, so a
// window larger than its parent starts at the screen's edge.
inline int CentredEdge(int low, int high, int size) {
  int edge = low + (high - low - size) / 2;
  return edge < 0 ? 0 : edge;
}
