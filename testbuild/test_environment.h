// The test build's environment: every ORDALIX_TEST_* variable named here, and parsed here, once.
//
// The test build is OrdalixTest.exe, the program for the tests and benches, never shipped: the
// same objects as Ordalix.exe, linked with the test build's ports (frontend/ports.h,
// testbuild/ports.cpp), which add to the product's what the variables below ask.
//
// - Every memory query of a run passes through QueryMemory (testbuild/ports.cpp), in the
//   order the run makes them: 1 the start-up check, 2 snapshotBefore (dialog up, worker not
//   started), 3 the worker's sizeUnits (worker thread, just before its start phase), 4
//   snapshotAfter (FinishRun, after the frees). Each one reports "query<N>"
//   (testbuild/run_report.h), so the report shows which images and whether gadget 1 still exist
//   at each query.
// - To report at another point, call ReportRunPoint there from a port that runs at that point,
//   as the test build's StartHelper does for each helper start ("start<N>"), which it can also
//   slow down.
//
// To add a variable: name it below, give TestEnvironment a member for its value, parse it in
// ParseTestEnvironment (test_environment.cpp) with one of the forms below or a new one (tested in
// tests/unit/test_environment_test.cpp with its bad values), and use the member where the test
// build needs it. The driver never passes a variable of this prefix on from its own environment.
//
// The environment is read once, at the first use. A variable that is unset, empty, longer than
// 4095 characters (read_test_environment.cpp) or malformed (trailing text, a missing or extra
// comma, a sign, a figure out of range) is ignored as if it were unset: the program's own figure
// stays.
#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

// Every variable of the test build starts so.
constexpr char testVariablePrefix[] = "ORDALIX_TEST_";
// The total physical memory in bytes, in place of the system's.
constexpr char testTotalPhysVariable[] = "ORDALIX_TEST_TOTAL_PHYS";
// The available physical memory in bytes, one entry per query in the order above ("a,b,c,d"),
// the last repeating.
constexpr char testAvailPhysVariable[] = "ORDALIX_TEST_AVAIL_PHYS";
// A file to which the run report is appended (testbuild/run_report.h); without it none is written.
constexpr char testReportVariable[] = "ORDALIX_TEST_REPORT";
// Each helper start begins only that many milliseconds after its report, so that a test can act
// while the worker is still starting helpers.
constexpr char testStartMsVariable[] = "ORDALIX_TEST_START_MS";
// The primary monitor's DPI, so that the layout can be tried at a monitor DPI other than the
// system's.
constexpr char testMonitorDpiVariable[] = "ORDALIX_TEST_MONITOR_DPI";
// The work area, "left,top,width,height" (a taskbar at any edge) or "width,height" (at the
// screen's corner), so that a dialog can be made larger than the screen or tried beside a taskbar.
constexpr char testWorkAreaVariable[] = "ORDALIX_TEST_WORK_AREA";

// A process id: each helper the run starts is handed to that process as soon as it is made (a
// handle to wait on it and read its times and exit code; testbuild/helper_handover.h).
constexpr char testHelperHolderVariable[] = "ORDALIX_TEST_HELPER_HOLDER";

// The figures of the screen and the delays are at most this (pixels, DPI, milliseconds).
constexpr uint64_t testNumberLimit = 100000;

struct TestWorkArea {
  int left, top, width, height;
};

// The forms. Each takes the whole text (nullptr counts as empty) and is false, leaving the value
// alone, when the text is not of its form: decimal digits only, no sign, no spaces.
// A byte count that fits in 64 bits.
bool ParseTestBytes(const char* text, uint64_t* bytes);
// Byte counts separated by single commas, at least one.
bool ParseTestByteList(const char* text, std::vector<uint64_t>* list);
// 1 to testNumberLimit.
bool ParseTestDpi(const char* text, int* dpi);
// 0 to testNumberLimit milliseconds.
bool ParseTestDelayMs(const char* text, unsigned* ms);
// A process id, 1 to 0xFFFFFFFF.
bool ParseTestProcessId(const char* text, uint32_t* id);
// "width,height" (at 0,0) or "left,top,width,height": left and top 0 to testNumberLimit, width
// and height 1 to testNumberLimit.
bool ParseTestWorkArea(const char* text, TestWorkArea* area);

// What the variables ask; each member is empty where its variable is unset or malformed.
struct TestEnvironment {
  std::optional<uint64_t> totalPhys;
  std::vector<uint64_t> availPhys;  // by query, from query 1
  std::string reportPath;
  std::optional<unsigned> startDelayMs;
  std::optional<int> monitorDpi;
  std::optional<TestWorkArea> workArea;
  std::optional<uint32_t> helperHolder;

  // The available memory at query `query` (from 1): past the end of the list the last repeats.
  std::optional<uint64_t> AvailPhysAt(int query) const;
};

// Every variable parsed from the text `read` gives for its name ("" when it is unset).
typedef std::string (*TestVariableReader)(const char* name);
TestEnvironment ParseTestEnvironment(TestVariableReader read);

// This process's environment, read and parsed at the first call (read_test_environment.cpp, in
// OrdalixTest.exe only).
const TestEnvironment& TheTestEnvironment();
