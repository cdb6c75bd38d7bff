/*
 * Follows a helper's command line through three stages: NextCommandToken cuts it into tokens,
 * ParameterZero picks the second one, and BlockSizeFor turns that into a number of bytes, or 0. A
 * token is a pointer and a length into the command line, so the tests build a std::string from
 * both before they compare.
 */
#include "helper/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static std::vector<std::string> Tokens(const char* commandLine) {
  std::vector<std::string> tokens;
  const char* cursor = commandLine;
  CommandToken token;
  while (NextCommandToken(&cursor, &token)) tokens.emplace_back(token.text, token.length);
  return tokens;
}

// A quote opens a quoted token only at the token's start and is plain text further in. The closing
// quote ends the token even with no space after it, an unclosed one runs to the end of the line,
// and a tab does not separate.
TEST(CommandLine, SplitsOnSpacesAndQuotes) {
  struct Case {
    const char* commandLine;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"\"Vesk.exe\" /128", {"Vesk.exe", "/128"}},
      {"   \"Vesk.exe\"    /256   ", {"Vesk.exe", "/256"}},
      {"\"Vesk.exe\" \"/512\"", {"Vesk.exe", "/512"}},
      {"\"Vesk.exe\" \"/128 \"", {"Vesk.exe", "/128 "}},
      {"\"C:\\Program Files\\Vesk.exe\" /128", {"C:\\Program Files\\Vesk.exe", "/128"}},
      {"C:\\Program Files\\Vesk.exe /128", {"C:\\Program", "Files\\Vesk.exe", "/128"}},
      {"\"Vesk.exe\"\t/128", {"Vesk.exe", "\t/128"}},
      {"Vesk.exe\t/128", {"Vesk.exe\t/128"}},
      {"\"Vesk.exe\" \"\" /128", {"Vesk.exe", "", "/128"}},
      {"\"\"", {""}},
      {"\"", {""}},
      {"\"Vesk.exe\" \"/128", {"Vesk.exe", "/128"}},
      {"\"Vesk.exe\"/128", {"Vesk.exe", "/128"}},
      {"\"a\"\"b\"", {"a", "b"}},
      {"Ve\"sk \"x y\"", {"Ve\"sk", "x y"}},
      {"a\"b\" c", {"a\"b\"", "c"}},
      {"\"Vesk.exe\" /128 /512", {"Vesk.exe", "/128", "/512"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tokens(c.commandLine), c.tokens) << "command line [" << c.commandLine << "]";
}

// An empty quoted token still counts as the second, so "/256" after it is not taken. An unquoted
// path with a space splits, and its second half becomes the parameter.
TEST(CommandLine, ParameterZeroIsTheSecondTokenOrEmpty) {
  struct Case {
    const char* commandLine;
    const char* parameter;
  } cases[] = {
      {nullptr, ""},
      {"", ""},
      {"\"Vesk.exe\"", ""},
      {"\"Vesk.exe\"   ", ""},
      {"\"Vesk.exe\" /128 /512", "/128"},
      {"\"Vesk.exe\" \"\" /256", ""},
      {"\"Vesk.exe\"\"/512\"", "/512"},
      {"C:\\Ordalix Neu\\Vesk.exe /128", "Neu\\Vesk.exe"},
  };
  for (const Case& c : cases) {
    CommandToken token = ParameterZero(c.commandLine);
    EXPECT_EQ(std::string(token.text, token.length), c.parameter)
        << "command line [" << (c.commandLine ? c.commandLine : "(null)") << "]";
  }
}

// The match is exact: a stray space, tab or quote inside the token, or a further digit, gives 0.
// "/128" gives 128 * 1048576 = 134217728.
TEST(CommandLine, OnlyTheThreeExactSizeTextsClaimMemory) {
  struct Case {
    const char* commandLine;
    size_t bytes;
  } cases[] = {
      {"\"Vesk.exe\" /128", 134217728},
      {"\"Vesk.exe\" /256", 268435456},
      {"\"Vesk.exe\" /512", 536870912},
      {"\"Vesk.exe\" \"/512\"", 536870912},
      {"\"Vesk.exe\"    /256", 268435456},
      {"\"Vesk.exe\" /128 /512", 134217728},
      {"\"Vesk.exe\"", 0},
      {"\"Vesk.exe\" \"\"", 0},
      {"\"Vesk.exe\" /1280", 0},
      {"\"Vesk.exe\" /12", 0},
      {"\"Vesk.exe\" /", 0},
      {"\"Vesk.exe\" 128", 0},
      {"\"Vesk.exe\" \"/128 \"", 0},
      {"\"Vesk.exe\" \" /128\"", 0},
      {"\"Vesk.exe\" /128\"", 0},
      {"\"Vesk.exe\"\t/128", 0},
      {"\"Vesk.exe\" /1024", 0},
      {"C:\\Program Files\\Vesk.exe /128", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlockSizeFor(ParameterZero(c.commandLine)), c.bytes)
        << "command line [" << c.commandLine << "]";
}

TEST(CommandLine, SizeMatchStopsAtTheTokensLength) {
  // The token points into the command line, so the bytes after it must not take part.
  const char line[] = "/1280";
  // Only length 4 spells "/128"; length 3 is "/12" and length 5 is "/1280", both 0.
  for (size_t length = 0; length <= 5; length++)
    EXPECT_EQ(BlockSizeFor({line, length}), length == 4 ? 134217728u : 0u) << "length " << length;
}
