// The test build's report of the run, for the tests: with the report's variable set
// (testReportVariable, testbuild/test_environment.h), one line per point is appended to that
// file. Without it nothing is written. run_report_lines.h reads it.
#pragma once

// Appends "<point> gdi N user N images 11111 view 1": the process's GDI and USER object counts
// and which of images 1 to 5 and gadget 1 still exist. Safe on any thread of the program.
void ReportRunPoint(const char* point);
