// The test build's environment (testbuild/test_environment.h): each form with its good and bad
// values, and the whole environment as a reader gives it.
#include "testbuild/test_environment.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The text that matters for every form: each form's own bad values come on top.
const char* const notANumber[] = {nullptr, "",      " ",    "x",   "12 ", " 12", "+5",
                                  "-5",    "200ms", "0x10", "1.5", "1,",  ",1",  "1,,2"};

// Decimal numbers over the whole 64-bit range, leading zeros allowed: 2^64 - 1 is accepted, and
// 2^64 is refused rather than wrapped to 0. A list is not a count, so a comma fails here.
TEST(TestEnvironment, ByteCounts) {
  const struct {
    const char* text;
    bool valid;
    uint64_t bytes;
  } cases[] = {
      {"1073741824", true, 1073741824},
      {"0", true, 0},
      {"007", true, 7},
      {"18446744073709551615", true, UINT64_MAX},
      {"18446744073709551616", false, 0},
      {"99999999999999999999", false, 0},
      {"100,200", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 42, so finding it afterwards shows that a refused text left the output
    // alone.
    uint64_t bytes = 42;
    EXPECT_EQ(ParseTestBytes(c.text, &bytes), c.valid);
    EXPECT_EQ(bytes, c.valid ? c.bytes : 42);
  }
  for (const char* text : notANumber) {
    SCOPED_TRACE(text ? text : "null");
    uint64_t bytes = 42;
    EXPECT_FALSE(ParseTestBytes(text, &bytes));
    EXPECT_EQ(bytes, 42u);
  }
}

// One entry per query, the last repeating; a list with one bad entry counts for nothing.
TEST(TestEnvironment, ByteListsByQuery) {
  // An empty list can mark a refused text because no accepted case yields one.
  const struct {
    const char* text;
    std::vector<uint64_t> list;  // empty: not valid
  } cases[] = {
      {"1073741824", {1073741824}},
      {"100,200,300", {100, 200, 300}},
      {"0,0,0,536870912", {0, 0, 0, 536870912}},
      {"100,x,300", {}},
      {"100,200,", {}},
      {"100, 200", {}},
      {"100;200", {}},
      {"1,18446744073709551616", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The old entry tests both outcomes: an accepted text replaces it instead of adding to it, and
    // a refused one leaves it, even where a good number came before the bad one, as in 100,x,300.
    std::vector<uint64_t> list = {42};
    EXPECT_EQ(ParseTestByteList(c.text, &list), !c.list.empty());
    EXPECT_EQ(list, c.list.empty() ? std::vector<uint64_t>{42} : c.list);
  }
  for (const char* text : notANumber) {
    std::vector<uint64_t> list;
    EXPECT_FALSE(ParseTestByteList(text, &list)) << (text ? text : "null");
  }

  TestEnvironment environment;
  EXPECT_FALSE(environment.AvailPhysAt(1));
  environment.availPhys = {100, 200, 300};
  // Indexed by query number, which counts from 1: query 0 has no value, 1 to 3 take the entries in
  // order, and 4 and 5 get the last one, 300, again.
  const std::optional<uint64_t> byQuery[] = {std::nullopt, 100, 200, 300, 300, 300};
  for (int query = 0; query < 6; query++) EXPECT_EQ(environment.AvailPhysAt(query), byQuery[query]);
}

// Both forms accept 100000, refuse 100001 and differ only at 0, which is a delay but not a DPI.
// 4294967296 has to be refused before any narrowing: cut to 32 bits it would be 0, a valid delay.
TEST(TestEnvironment, DpiAndDelays) {
  const struct {
    const char* text;
    bool dpiValid, delayValid;
    // Compared only for a form whose flag is true, so the 0 in rows refused by both is a filler.
    unsigned value;
  } cases[] = {
      {"144", true, true, 144},
      {"96", true, true, 96},
      {"1", true, true, 1},
      {"100000", true, true, 100000},
      {"0", false, true, 0},
      {"100001", false, false, 0},
      {"4294967295", false, false, 0},
      {"4294967296", false, false, 0},
      {"18446744073709551616", false, false, 0},
      {"144,96", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int dpi = 42;
    unsigned ms = 42;
    EXPECT_EQ(ParseTestDpi(c.text, &dpi), c.dpiValid);
    EXPECT_EQ(dpi, c.dpiValid ? (int)c.value : 42);
    EXPECT_EQ(ParseTestDelayMs(c.text, &ms), c.delayValid);
    EXPECT_EQ(ms, c.delayValid ? c.value : 42);
  }
  for (const char* text : notANumber) {
    SCOPED_TRACE(text ? text : "null");
    int dpi = 42;
    unsigned ms = 42;
    EXPECT_FALSE(ParseTestDpi(text, &dpi));
    EXPECT_FALSE(ParseTestDelayMs(text, &ms));
    EXPECT_EQ(dpi, 42);
    EXPECT_EQ(ms, 42u);
  }
}

// Two numbers are width and height with the origin at 0,0; four are left, top, width and height;
// one, three or five are refused. The origin may be 0 but a side may not, and 100000 is still
// accepted in all four places.
TEST(TestEnvironment, WorkAreasWithAndWithoutAnOrigin) {
  const struct {
    const char* text;
    bool valid;
    TestWorkArea area;
  } cases[] = {
      {"20000,20000", true, {0, 0, 20000, 20000}},
      {"1920,1040", true, {0, 0, 1920, 1040}},
      {"0,40,1920,1040", true, {0, 40, 1920, 1040}},
      {"120,0,1800,1080", true, {120, 0, 1800, 1080}},
      {"100000,100000,100000,100000", true, {100000, 100000, 100000, 100000}},
      {"1920", false, {}},
      {"0,40,1920", false, {}},
      {"0,40,1920,1040,5", false, {}},
      {"19201040", false, {}},
      {"0,1920,1040", false, {}},
      {"0,1920", false, {}},
      {"1920,0", false, {}},
      {"0,0,0,1040", false, {}},
      {"0,0,1920,0", false, {}},
      {"100001,0,1920,1040", false, {}},
      {"0,0,1920,100001", false, {}},
      {"-10,0,1920,1040", false, {}},
      {"0,0,4294967296,1040", false, {}},
      {"1920,1040px", false, {}},
      {"1920 ,1040", false, {}},
      {"1920,,1040", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Four values unlike those in the texts, so a refused text that had already filled some
    // members, such as the top of 0,40,1920, would show.
    TestWorkArea area = {1, 2, 3, 4};
    EXPECT_EQ(ParseTestWorkArea(c.text, &area), c.valid);
    TestWorkArea expected = c.valid ? c.area : TestWorkArea{1, 2, 3, 4};
    EXPECT_EQ(area.left, expected.left);
    EXPECT_EQ(area.top, expected.top);
    EXPECT_EQ(area.width, expected.width);
    EXPECT_EQ(area.height, expected.height);
  }
  for (const char* text : notANumber) {
    TestWorkArea area;
    EXPECT_FALSE(ParseTestWorkArea(text, &area)) << (text ? text : "null");
  }
}

// Takes the place of the process environment: the test fills it before each parse, and
// ReadVariable looks the names up in it.
std::map<std::string, std::string> variables;
// An absent name gives an empty string, so the parser sees an unset variable and an empty one
// alike.
std::string ReadVariable(const char* name) {
  auto found = variables.find(name);
  return found == variables.end() ? std::string() : found->second;
}

// Each variable reaches its own member, and a bad one leaves only its own member empty.
TEST(TestEnvironment, EachVariableItsMember) {
  // The values differ from one variable to the next, so one that reached a wrong member would
  // show. 4294967295 is the largest 32-bit number; the second set goes one higher, which must be
  // refused.
  variables = {{testTotalPhysVariable, "1073741824"},   {testAvailPhysVariable, "1,2"},
               {testReportVariable, "Z:\\tmp\\report"}, {testStartMsVariable, "200"},
               {testMonitorDpiVariable, "144"},         {testWorkAreaVariable, "0,40,1920,1040"},
               {testHelperHolderVariable, "4294967295"}};
  TestEnvironment environment = ParseTestEnvironment(ReadVariable);
  EXPECT_EQ(environment.totalPhys, 1073741824u);
  EXPECT_EQ(environment.availPhys, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(environment.reportPath, "Z:\\tmp\\report");
  EXPECT_EQ(environment.startDelayMs, 200u);
  EXPECT_EQ(environment.monitorDpi, 144);
  // Ends the test if there is no area, since the next lines dereference it.
  ASSERT_TRUE(environment.workArea);
  EXPECT_EQ(environment.workArea->top, 40);
  EXPECT_EQ(environment.workArea->height, 1040);
  EXPECT_EQ(environment.helperHolder, 4294967295u);

  // Assigning replaces the whole map, so the report variable of the first set is gone and its path
  // must come out empty. 1GB and 200ms start with a good number, yet must not be read as 1 and
  // 200.
  variables = {{testTotalPhysVariable, "1GB"},      {testAvailPhysVariable, "1,,2"},
               {testStartMsVariable, "200ms"},      {testMonitorDpiVariable, "-144"},
               {testWorkAreaVariable, "1920x1040"}, {testHelperHolderVariable, "4294967296"}};
  environment = ParseTestEnvironment(ReadVariable);
  EXPECT_FALSE(environment.totalPhys);
  EXPECT_TRUE(environment.availPhys.empty());
  EXPECT_TRUE(environment.reportPath.empty());
  EXPECT_FALSE(environment.startDelayMs);
  EXPECT_FALSE(environment.monitorDpi);
  EXPECT_FALSE(environment.workArea);
  EXPECT_FALSE(environment.helperHolder);

  // The names keep the prefix that the driver holds back from its own environment.
  for (const char* name :
       {testTotalPhysVariable, testAvailPhysVariable, testReportVariable, testStartMsVariable,
        testMonitorDpiVariable, testWorkAreaVariable, testHelperHolderVariable})
    EXPECT_EQ(std::string(name).rfind(testVariablePrefix, 0), 0u) << name;
}

}  // namespace
