// The test build's hand-over of each helper it starts to the test that runs it: with
// ORDALIX_TEST_HELPER_HOLDER set to the test's process id, a handle of the helper (to wait on it
// and read its times and exit code) is put into that process at once, before anything can end the
// helper, and the report (testbuild/run_report.h) names it as "helper<N>=<handle in hex>". So the
// test reads how every helper ended, also one that was made and ended within a moment. Without
// the variable nothing is handed over.
#pragma once
#include <windows.h>

void HandHelperToTest(HANDLE helper, int start);
