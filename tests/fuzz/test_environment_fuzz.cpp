// Feeds arbitrary texts to the test build's parsers (testbuild/test_environment.h) and compares
// each form with a plain model built on std::string: decimal entries between single commas, each
// fitting in 64 bits, and the form's ranges. The text sits in a heap buffer of exactly its length
// plus the terminator, so AddressSanitizer stops any read past the end.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "testbuild/test_environment.h"

// The entries of text, or false when one is not plain decimal digits fitting in 64 bits.
static bool ModelEntries(const std::string& text, std::vector<uint64_t>* entries) {
  entries->clear();
  size_t begin = 0;
  for (;;) {
    size_t end = text.find(',', begin);
    std::string entry =
        text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (entry.empty() || entry.find_first_not_of("0123456789") != std::string::npos) return false;
    // Leading zeros do not count towards the 20 digits of UINT64_MAX.
    std::string digits = entry.substr(std::min(entry.find_first_not_of('0'), entry.size()));
    const std::string largest = "18446744073709551615";
    if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest))
      return false;
    entries->push_back(digits.empty() ? 0 : strtoull(digits.c_str(), nullptr, 10));
    if (end == std::string::npos) return true;
    begin = end + 1;
  }
}

static bool InLimit(uint64_t value, uint64_t least) {
  return value >= least && value <= testNumberLimit;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parsers take C strings: the model sees the text up to its first zero byte, as they do.
  std::vector<char> copy(size + 1);  // exactly the bytes and the zero, for the sanitizer
  memcpy(copy.data(), data, size);
  const char* text = copy.data();
  std::string model(text);
  std::vector<uint64_t> entries;
  bool valid = ModelEntries(model, &entries);

  uint64_t bytes = 42;
  bool bytesValid = valid && entries.size() == 1;
  if (ParseTestBytes(text, &bytes) != bytesValid || bytes != (bytesValid ? entries[0] : 42))
    abort();

  std::vector<uint64_t> list = {42};
  if (ParseTestByteList(text, &list) != valid ||
      list != (valid ? entries : std::vector<uint64_t>{42}))
    abort();

  int dpi = 42;
  bool dpiValid = bytesValid && InLimit(entries[0], 1);
  if (ParseTestDpi(text, &dpi) != dpiValid || dpi != (dpiValid ? int(entries[0]) : 42)) abort();

  unsigned ms = 42;
  bool msValid = bytesValid && InLimit(entries[0], 0);
  if (ParseTestDelayMs(text, &ms) != msValid || ms != (msValid ? unsigned(entries[0]) : 42u))
    abort();

  TestWorkArea area = {-1, -1, -1, -1};
  std::vector<uint64_t> v = entries;
  if (valid && v.size() == 2) v.insert(v.begin(), {0, 0});
  bool areaValid = valid && v.size() == 4 && InLimit(v[0], 0) && InLimit(v[1], 0) &&
                   InLimit(v[2], 1) && InLimit(v[3], 1);
  bool parsed = ParseTestWorkArea(text, &area);
  if (parsed != areaValid) abort();
  if (areaValid && (area.left != int(v[0]) || area.top != int(v[1]) || area.width != int(v[2]) ||
                    area.height != int(v[3])))
    abort();
  if (!areaValid && (area.left != -1 || area.top != -1 || area.width != -1 || area.height != -1))
    abort();
  // The edges the test build makes of it (its QueryDisplay, testbuild/ports.cpp) stay within int.
  if (parsed &&
      (int64_t(area.left) + area.width > INT32_MAX || int64_t(area.top) + area.height > INT32_MAX))
    abort();
  return 0;
}
