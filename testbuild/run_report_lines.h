// The test build's report of the run (run_report.h writes it), read back: one point a line,
//   <point> gdi N user N images 11111 view 1
// Platform-free, for the tests that read the report.
#pragma once
#include <string>
#include <vector>

struct RunPoint {
  std::string point;  // "query1", "start3", ...; empty for a line that is not a point
  unsigned long gdi = 0, user = 0;
  std::string images;  // images 1 to 5, '1' while the bitmap exists
  int view = -1;       // gadget 1, 1 while it exists
};

// Every line of the report, in order; a line that does not read as a point gives an empty point.
std::vector<RunPoint> ParseRunReport(const std::string& text);
// The helpers handed over to the test (testbuild/helper_handover.h), in the order made: the
// handle that each "helper<N>=<hex>" point names in the test's process.
std::vector<unsigned long> HandedOverHelpers(const std::vector<RunPoint>& points);
// The points of one kind: "query" (each memory query) or "start" (each helper start).
std::vector<RunPoint> PointsNamed(const std::vector<RunPoint>& points, const std::string& kind);
