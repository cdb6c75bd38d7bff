/*
 * Finds one entry of a comma-separated list by walking it from the start, without storing the
 * entries.
 */
#include "testbuild/test_figures.h"

static bool ParseDecimal(const char* begin, const char* end, uint64_t* value) {
  if (begin == end) return false;
  uint64_t result = 0;
  for (const char* p = begin; p != end; p++) {
    if (*p < '0' || *p > '9') return false;
    unsigned digit = static_cast<unsigned>(*p - '0');
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

bool TestFigureAt(const char* list, int index, uint64_t* bytes) {
  if (!list || index < 0) return false;
  const char* begin = list;
  for (int i = 0;; i++) {
    const char* end = begin;
    while (*end && *end != ',') end++;
    // Stops at the wanted entry or at the last: index 5 of "10,20" gives 20. Entries passed over
    // are not checked, so index 1 of "x,20" also gives 20.
    if (i == index || !*end) return ParseDecimal(begin, end, bytes);
    begin = end + 1;
  }
}
