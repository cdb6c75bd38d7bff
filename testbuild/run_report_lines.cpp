/*
 * Turns the report's text into points, one per line, and picks from them: PointsNamed by how a
 * point's name begins, HandedOverHelpers, through PointsNamed, by the handle in the name.
 */
#include "testbuild/run_report_lines.h"

#include <stdio.h>

std::vector<RunPoint> ParseRunReport(const std::string& text) {
  std::vector<RunPoint> points;
  // Text after the last newline gives no point, so a line without its newline yet is left out.
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    std::vector<char> point(line.size() + 1), images(line.size() + 1);  // no word is longer
    RunPoint p;
    if (sscanf(line.c_str(), ORDALIX_RUN_POINT_FORMAT, point.data(), &p.gdi, &p.user, images.data(),
               &p.view) == 5) {
      p.point = point.data();
      p.images = images.data();
    }
    points.push_back(p);
  }
  return points;
}

std::vector<RunPoint> PointsNamed(const std::vector<RunPoint>& points, const std::string& kind) {
  std::vector<RunPoint> named;
  for (const RunPoint& p : points)
    if (p.point.compare(0, kind.size(), kind) == 0) named.push_back(p);
  return named;
}

std::vector<unsigned long> HandedOverHelpers(const std::vector<RunPoint>& points) {
  std::vector<unsigned long> handles;
  for (const RunPoint& p : PointsNamed(points, ORDALIX_HELPER_POINT)) {
    int start;
    unsigned long handle;
    char end;
    // The %c matches only when something follows the handle: "helper2=1a4" fills 2 values and is
    // kept, "helper2=1a4x" fills 3 and is not.
    if (sscanf(p.point.c_str(), ORDALIX_HELPER_POINT_FORMAT "%c", &start, &handle, &end) == 2)
      handles.push_back(handle);
  }
  return handles;
}
