// Feeds arbitrary command lines to Vesk's splitter and compares it with a plain model built on
// std::string. The line sits in a heap buffer of exactly its length plus the terminator, so
// AddressSanitizer stops any read past the end.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "helper/command_line.h"

static std::vector<std::string> ModelTokens(const std::string& s) {
  std::vector<std::string> tokens;
  size_t i = 0;
  for (;;) {
    i = s.find_first_not_of(' ', i);
    if (i == std::string::npos) return tokens;
    size_t end;
    if (s[i] == '"') {
      end = s.find('"', i + 1);
      if (end == std::string::npos) end = s.size();
      tokens.push_back(s.substr(i + 1, end - i - 1));
      i = end == s.size() ? end : end + 1;
    } else {
      end = s.find(' ', i);
      if (end == std::string::npos) end = s.size();
      tokens.push_back(s.substr(i, end - i));
      i = end;
    }
  }
}

static size_t ModelBlockSize(const std::string& parameter) {
  if (parameter == "/128") return 134217728;
  if (parameter == "/256") return 268435456;
  if (parameter == "/512") return 536870912;
  return 0;
}

static void Check(bool ok) {
  if (!ok) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> copy(size + 1);  // exactly the bytes and the zero, for the sanitizer
  memcpy(copy.data(), data, size);
  const char* line = copy.data();
  const std::string text(line);  // the system's command line ends at the first zero byte
  const char* end = line + text.size();

  std::vector<std::string> tokens;
  const char* cursor = line;
  CommandToken token;
  while (NextCommandToken(&cursor, &token)) {
    Check(token.text >= line && token.text + token.length <= end);
    Check(cursor >= token.text + token.length && cursor <= end);
    tokens.emplace_back(token.text, token.length);
  }
  Check(cursor == end);
  std::vector<std::string> expected = ModelTokens(text);
  Check(tokens == expected);

  CommandToken parameter = ParameterZero(line);
  std::string parameterText(parameter.text, parameter.length);
  Check(parameterText == (expected.size() > 1 ? expected[1] : std::string()));
  Check(BlockSizeFor(parameter) == ModelBlockSize(parameterText));
  return 0;
}
