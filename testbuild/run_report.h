// The test build's report of the run, for the tests: with the report's variable set
// (testReportVariable, testbuild/test_environment.h), one line per point is appended to that
// file. Without it nothing is written. run_report_lines.h reads it.
#pragma once

// Appends the point's line (run_report_lines.h): the process's GDI and USER object counts and
// which of images 1 to 5 and gadget 1 still exist. Safe on any thread of the program.
void ReportRunPoint(const char* point);
