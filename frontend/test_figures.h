// What the test build does apart: memory figures from its environment instead of the system's,
// and a report of the run's windows and images for the tests.
#pragma once
#include <stdint.h>

// The decimal byte count `index` (0-based) of a comma-separated list; past the end of the list
// the last entry repeats. False when the list is empty or the entry is not a plain decimal
// number that fits in 64 bits, so the real figure is kept.
bool TestFigureAt(const char* list, int index, uint64_t* bytes);

// With ORDALIX_TEST_REPORT set, a procedure that appends one line per point of the run to that
// file: the process's GDI and USER object counts and which of images 1 to 5 and gadget 1 still
// exist. Null otherwise. Test build only (frontend/test_report.cpp).
void (*TestRunObserver())(const char* point);
