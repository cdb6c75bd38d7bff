// What the finished run has freed: its images and the backdrop view.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "tests/support/leftovers.h"
#include "tests/support/reported_run.h"
#include "tests/support/result_flow.h"
#include "tests/support/step_timeout.h"

// The run gives back what it made: by snapshotAfter the five images' bitmaps and the backdrop
// view are gone. Prints the program's GDI and USER object counts (Wine 8 reports 0 for both).
TEST(FaultDrills, FinishedRunHasFreedItsImagesAndBackdropView) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"drill_leaks", {{standInSleepMsVariable, "300"}}, &report));
  ExpectResultThenOk(run.app, stepTimeoutMs);
  ExpectNothingOfOursRuns();

  // One line per memory query: the start-up check, snapshotBefore, the worker's, snapshotAfter.
  const struct {
    const char* point;
    const char* images;
    int view;
  } expected[] = {{"query1", "00000", 0},
                  {"query2", "11111", 1},
                  {"query3", "11111", 1},
                  {"query4", "00000", 0}};
  std::vector<RunPoint> points = PointsNamed(ParseRunReport(ReadBytes(report)), queryPoint);
  ASSERT_EQ(points.size(), 4u) << ReadBytes(report);
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(expected[i].point);
    EXPECT_EQ(points[i].point, expected[i].point);
    EXPECT_EQ(points[i].images, expected[i].images);
    EXPECT_EQ(points[i].view, expected[i].view);
    printf("%-8s GDI objects %lu, USER objects %lu\n", expected[i].point, points[i].gdi,
           points[i].user);
  }
  if (points[1].gdi > 0) {  // Windows counts
    EXPECT_LT(points[3].gdi, points[1].gdi);
    EXPECT_LT(points[3].user, points[1].user);
  }
}
