// Runs of the test build that write its report of the run (testbuild/run_report_lines.h), for
// the drills that follow a run's helper starts.
#pragma once
#include <string>

#include "driver/driver.h"

// 8 GB of memory: sixteen helpers.
extern const char* const sixteenHelpers;

// A run of the test build with the stand-in helper from a fresh folder `name`, answered Yes,
// whose report goes into folder\report.txt (`report`).
bool StartReportedRun(CleaningRun& run, const wchar_t* name, Env env, std::wstring* report);
// How many helper starts the report shows begun.
size_t StartsBegun(const std::wstring& report);
