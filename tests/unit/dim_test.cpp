#include "frontend/dim.h"

#include <gtest/gtest.h>

namespace {

struct DimCase {
  unsigned red, green, blue, grey;
};

TEST(Dim, WorkedValues) {
  const DimCase cases[] = {
      {255, 255, 255, 76}, {192, 192, 192, 57}, {128, 128, 128, 38}, {255, 255, 0, 51},
      {100, 150, 200, 45}, {255, 0, 0, 25},     {0, 255, 0, 25},     {0, 0, 255, 25},
      {0, 78, 152, 23},    {4, 3, 3, 1},        {3, 3, 3, 0},        {0, 0, 0, 0},
  };
  for (const DimCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.red << "," << c.green << "," << c.blue);
    uint32_t dimmed = DimmedColour(TkComposeColour(c.red, c.green, c.blue));
    EXPECT_EQ(dimmed, TkComposeColour(c.grey, c.grey, c.grey));
  }
}

// The channels are not interchangeable in a COLORREF: a fault that reads one channel twice or
// drops one shows up on colours whose channels differ.
TEST(Dim, EveryColourGivesANeutralGreyOfThreeTenthsOfTheMean) {
  for (unsigned red = 0; red < 256; red += 5) {
    for (unsigned green = 0; green < 256; green += 3) {
      for (unsigned blue = 0; blue < 256; blue += 7) {
        uint32_t dimmed = DimmedColour(TkComposeColour(red, green, blue));
        unsigned grey = TkRed(dimmed);
        ASSERT_EQ(TkGreen(dimmed), grey);
        ASSERT_EQ(TkBlue(dimmed), grey);
        ASSERT_EQ(dimmed >> 24, 0u);
        ASSERT_LE(grey, 76u);
        ASSERT_TRUE(grey * 10 <= red + green + blue && red + green + blue < grey * 10 + 10)
            << red << "," << green << "," << blue << " -> " << grey;
      }
    }
  }
}

}  // namespace
