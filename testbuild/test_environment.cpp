/*
 * Turns the text of the variables into a TestEnvironment. ParseTestEnvironment gets each text
 * through the reader it is given, so it does not touch the process's environment itself. The
 * numeric forms all rest on ParseDecimalList, which splits at commas and has ParseDecimal check
 * each entry; the single-number forms go through ParseTestBytes and then add their own range.
 * Results are stored only after every check has passed, so a refused text leaves the caller's
 * value as it was.
 */
#include "testbuild/test_environment.h"

// Decimal digits from begin to end, the value fitting in 64 bits; at least one digit.
static bool ParseDecimal(const char* begin, const char* end, uint64_t* value) {
  if (begin == end) return false;
  uint64_t result = 0;
  for (const char* p = begin; p != end; p++) {
    if (*p < '0' || *p > '9') return false;
    unsigned digit = static_cast<unsigned>(*p - '0');
    // Tests before multiplying, since the product would wrap round unnoticed. With result
    // 1844674407370955161 a digit 5 gives exactly UINT64_MAX and passes; for a digit 6 the bound
    // is one lower and the text is refused.
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

// The comma-separated entries of text, each a decimal number; false on an empty entry.
static bool ParseDecimalList(const char* text, std::vector<uint64_t>* list) {
  if (!text) return false;
  std::vector<uint64_t> entries;
  for (const char* begin = text;;) {
    const char* end = begin;
    while (*end && *end != ',') end++;
    uint64_t value;
    // An empty entry has begin == end, so "1,,2", ",1" and "1," all fail here.
    if (!ParseDecimal(begin, end, &value)) return false;
    entries.push_back(value);
    if (!*end) break;
    begin = end + 1;
  }
  *list = entries;
  return true;
}

static bool InRange(uint64_t value, uint64_t least) {
  return value >= least && value <= testNumberLimit;
}

bool ParseTestBytes(const char* text, uint64_t* bytes) {
  std::vector<uint64_t> entries;
  if (!ParseDecimalList(text, &entries) || entries.size() != 1) return false;
  *bytes = entries[0];
  return true;
}

bool ParseTestByteList(const char* text, std::vector<uint64_t>* list) {
  return ParseDecimalList(text, list);
}

bool ParseTestDpi(const char* text, int* dpi) {
  uint64_t value;
  if (!ParseTestBytes(text, &value) || !InRange(value, 1)) return false;
  *dpi = static_cast<int>(value);
  return true;
}

bool ParseTestDelayMs(const char* text, unsigned* ms) {
  uint64_t value;
  if (!ParseTestBytes(text, &value) || !InRange(value, 0)) return false;
  *ms = static_cast<unsigned>(value);
  return true;
}

bool ParseTestProcessId(const char* text, uint32_t* id) {
  uint64_t value;
  // Not held to testNumberLimit, as a process id may be larger; the bound keeps the cast to 32
  // bits exact.
  if (!ParseTestBytes(text, &value) || value == 0 || value > UINT32_MAX) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

bool ParseTestWorkArea(const char* text, TestWorkArea* area) {
  std::vector<uint64_t> v;
  if (!ParseDecimalList(text, &v) || (v.size() != 2 && v.size() != 4)) return false;
  // "800,600" becomes 0, 0, 800, 600, so the checks below serve both forms.
  if (v.size() == 2) v = {0, 0, v[0], v[1]};  // at the screen's corner
  if (!InRange(v[0], 0) || !InRange(v[1], 0) || !InRange(v[2], 1) || !InRange(v[3], 1))
    return false;
  *area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
           static_cast<int>(v[3])};
  return true;
}

std::optional<uint64_t> TestEnvironment::AvailPhysAt(int query) const {
  if (availPhys.empty() || query < 1) return std::nullopt;
  size_t index = static_cast<size_t>(query - 1);
  // With the list 10,20 query 1 gets 10, and query 2 and every later one get 20.
  return availPhys[index < availPhys.size() ? index : availPhys.size() - 1];
}

TestEnvironment ParseTestEnvironment(TestVariableReader read) {
  TestEnvironment environment;
  uint64_t bytes;
  if (ParseTestBytes(read(testTotalPhysVariable).c_str(), &bytes)) environment.totalPhys = bytes;
  // The result can be ignored: a refused list leaves availPhys empty, which AvailPhysAt answers
  // with nullopt.
  ParseTestByteList(read(testAvailPhysVariable).c_str(), &environment.availPhys);
  environment.reportPath = read(testReportVariable);
  unsigned ms;
  if (ParseTestDelayMs(read(testStartMsVariable).c_str(), &ms)) environment.startDelayMs = ms;
  int dpi;
  if (ParseTestDpi(read(testMonitorDpiVariable).c_str(), &dpi)) environment.monitorDpi = dpi;
  TestWorkArea area;
  if (ParseTestWorkArea(read(testWorkAreaVariable).c_str(), &area)) environment.workArea = area;
  uint32_t id;
  if (ParseTestProcessId(read(testHelperHolderVariable).c_str(), &id))
    environment.helperHolder = id;
  return environment;
}
