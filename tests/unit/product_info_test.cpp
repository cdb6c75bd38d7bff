// The information box's block as a user reads it: the rights notice, the contact line that the
// packager gave the build (or none), one empty line, the credits; and never an address under a
// reserved domain, whose mail bounces.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frontend/texts.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

TEST(ProductInfo, RightsContactEmptyLineCredits) {
  std::vector<std::string> lines = Lines(productInfoBlock);
  ASSERT_TRUE(lines.size() == 4 || lines.size() == 5) << productInfoBlock;
  EXPECT_EQ(lines[0], "") << "the title's line end";
  EXPECT_EQ(lines[1].rfind("\xA9 2026 Ordalix-Team.", 0), 0u) << lines[1];
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines.back(), "Bilddekodierung mit libpng und zlib.");
#ifdef ORDALIX_EXPECTED_CONTACT
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], ORDALIX_EXPECTED_CONTACT);
#endif
  std::regex reservedDomain(R"(\.(example|invalid|test|localhost)\b)", std::regex::icase);
  for (const std::string& line : lines)
    EXPECT_FALSE(std::regex_search(line, reservedDomain)) << "a reserved domain: " << line;
}
