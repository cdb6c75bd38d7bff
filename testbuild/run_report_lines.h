// The test build's report of the run: its lines as run_report.h writes them and as the tests read
// them back, one point a line,
//   <point> gdi N user N images 11111 view 1
// Platform-free, for the tests that read the report.
#pragma once
#include <string>
#include <vector>

// A line's format, for printf (with "\n" after it) and for scanf alike: the point, the process's
// GDI and USER object counts, which of images 1 to 5 exist, and whether gadget 1 does.
#define ORDALIX_RUN_POINT_FORMAT "%s gdi %lu user %lu images %s view %d"
// The points: "query<N>" at the Nth memory query, "start<N>" just before the Nth helper start,
// and "helper<N>=<hex>", the handle of the Nth helper in the test's process.
constexpr char queryPoint[] = "query";
constexpr char startPoint[] = "start";
#define ORDALIX_HELPER_POINT "helper"
#define ORDALIX_HELPER_POINT_FORMAT ORDALIX_HELPER_POINT "%d=%lx"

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
// The points of one kind: queryPoint (each memory query) or startPoint (each helper start).
std::vector<RunPoint> PointsNamed(const std::vector<RunPoint>& points, const std::string& kind);
