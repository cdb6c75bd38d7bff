#include "testbuild/run_report_lines.h"

#include <stdio.h>

std::vector<RunPoint> ParseRunReport(const std::string& text) {
  std::vector<RunPoint> points;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    char point[32], images[8];
    RunPoint p;
    if (sscanf(text.substr(at, end - at).c_str(), "%31s gdi %lu user %lu images %7s view %d", point,
               &p.gdi, &p.user, images, &p.view) == 5) {
      p.point = point;
      p.images = images;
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
  for (const RunPoint& p : PointsNamed(points, "helper")) {
    int start;
    unsigned long handle;
    char end;
    if (sscanf(p.point.c_str(), "helper%d=%lx%c", &start, &handle, &end) == 2)
      handles.push_back(handle);
  }
  return handles;
}
