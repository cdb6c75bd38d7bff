// The backdrop's dimming (frontend/dim.h): the rule on worked values and against the scalar
// formula, and its row kernels against the rule over every colour, at each row width modulo 4 (so
// at each position of a pixel within the wide kernel's groups of four) and with each row's padding
// and the bytes around the rows watched.
#include "frontend/dim.h"

#include <gtest/gtest.h>

#include <vector>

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

typedef void (*RowKernel)(unsigned char* row, int width);

void PlainRow(unsigned char* row, int width) { DimRowPlain(row, width, 3); }
#ifdef ORDALIX_HAVE_SSE2_DIM
void Sse2Row(unsigned char* row, int width) { DimRowSse2(row, width); }
#endif

struct Kernel {
  const char* name;
  RowKernel run;
};
const Kernel kernels[] = {
    {"plain", PlainRow},
#ifdef ORDALIX_HAVE_SSE2_DIM
    {"sse2", Sse2Row},
#endif
};

const unsigned char canary = 0xA5;

// Colours `first`, `first` + 1, ... (as 24-bit numbers) in rows of `width` pixels padded to four
// bytes like a DIB's, each row's padding and a guard row before and after filled with the canary.
// The kernel runs over each row; then every pixel must be the grey of its colour and every other
// byte untouched.
void CheckRows(const Kernel& kernel, int width, int height, uint32_t first) {
  const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
  std::vector<unsigned char> image(stride * (height + 2), canary);
  unsigned char* rows = image.data() + stride;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint32_t colour = (first + (uint32_t)(y * width + x)) & 0xFFFFFF;
      unsigned char* pixel = rows + y * stride + x * 3;
      pixel[0] = (unsigned char)colour;
      pixel[1] = (unsigned char)(colour >> 8);
      pixel[2] = (unsigned char)(colour >> 16);
    }
  for (int y = 0; y < height; y++) kernel.run(rows + y * stride, width);
  for (size_t i = 0; i < stride; i++) {
    ASSERT_EQ(image[i], canary) << "before the rows, byte " << i;
    ASSERT_EQ(image[stride * (height + 1) + i], canary) << "after the rows, byte " << i;
  }
  for (int y = 0; y < height; y++) {
    const unsigned char* row = rows + y * stride;
    for (int x = 0; x < width; x++) {
      uint32_t colour = (first + (uint32_t)(y * width + x)) & 0xFFFFFF;
      unsigned grey = DimmedGrey(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16);
      const unsigned char* pixel = row + x * 3;
      if (pixel[0] != grey || pixel[1] != grey || pixel[2] != grey)
        FAIL() << kernel.name << ", width " << width << ": colour 0x" << std::hex << colour
               << std::dec << " at " << x << "," << y << " gave " << +pixel[0] << "," << +pixel[1]
               << "," << +pixel[2] << ", not " << grey;
    }
    for (size_t i = (size_t)width * 3; i < stride; i++)
      ASSERT_EQ(row[i], canary) << kernel.name << ", width " << width << ": padding of row " << y;
  }
}

// All 2^24 colours, so every sum from 0 to 765 in every make-up, in rows of each width modulo 4;
// each colour falls at a different place within the rows at each width.
TEST(DimKernels, EveryColourAtEachRowWidthModulo4) {
  for (const Kernel& kernel : kernels) {
    for (int width : {4093, 4094, 4095, 4096}) {
      SCOPED_TRACE(testing::Message() << kernel.name << ", width " << width);
      CheckRows(kernel, width, (1 << 24) / width + 1, 0);
      if (HasFatalFailure()) return;
    }
  }
}

// Short rows: the wide kernel's set-up and ends (a first pixel alone, groups of four, what is left)
// at every length up to a few groups, with the brightest colours at the rows' ends.
TEST(DimKernels, ShortRowsAndTheirEnds) {
  for (const Kernel& kernel : kernels) {
    for (int width = 1; width <= 40; width++) {
      CheckRows(kernel, width, 3, 0);
      CheckRows(kernel, width, 3, 0xFFFFFF - 3 * width + 1);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
