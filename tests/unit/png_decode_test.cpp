#include "toolkit/png_decode.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "tests/support/png_chunks.h"
#include "tests/support/png_damage.h"
#include "toolkit/holder.h"

// The largest single request to operator new since it was last reset: shows that a refused
// image never had its pixel memory taken.
static std::atomic<size_t> largestNew{0};

void* operator new(size_t size) {
  size_t seen = largestNew.load(std::memory_order_relaxed);
  while (size > seen && !largestNew.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  if (void* memory = malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// Out of line, or GCC 12 takes the free() for a mismatch with the new it was inlined next to.
[[gnu::noinline]] void operator delete(void* memory) noexcept { free(memory); }
[[gnu::noinline]] void operator delete(void* memory, size_t) noexcept { free(memory); }

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const fs::path suiteDir = fs::path(ORDALIX_LIBPNG_SOURCE_DIR) / "contrib";

Bytes ReadBytes(const fs::path& path) {
  Bytes bytes;
  if (TkFile file{fopen(path.c_str(), "rb")}) {
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// Decodes from memory; `image` starts out non-empty so that a failure must clear it.
bool Decode(const Bytes& bytes, DecodedImage* image) {
  image->width = 7;
  image->bits.assign(3, 0xAA);
  TkFile file(tmpfile());
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  return DecodePngFile(file, image);
}

void ExpectEmpty(const DecodedImage& image) {
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.height, 0);
  EXPECT_EQ(image.bitsPerPixel, 0);
  EXPECT_TRUE(image.bits.empty());
}

// A PNG of our own: scanlines without filter bytes, extra chunks go between IHDR and IDAT.
Bytes MakePng(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth,
              const Bytes& scanlines,
              const std::vector<std::pair<std::string, Bytes>>& extra = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  AppendPngBe32(&header, width);
  AppendPngBe32(&header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  AppendPngChunk(&png, "IHDR", header);
  for (const auto& [type, data] : extra) AppendPngChunk(&png, type, data);
  Bytes raw;
  size_t rowBytes = height ? scanlines.size() / height : 0;
  for (uint32_t y = 0; y < height; y++) {
    raw.push_back(0);
    raw.insert(raw.end(), scanlines.begin() + y * rowBytes, scanlines.begin() + (y + 1) * rowBytes);
  }
  AppendPngChunk(&png, "IDAT", PngDeflated(raw));
  AppendPngChunk(&png, "IEND", {});
  return png;
}

// Every file's pixels as ImageMagick decodes them: RGBA, 16 bits a sample, big-endian. Tried with
// ImageMagick 6.9: it reads gAMA 1.0 as a linear colour space and converts to sRGB on output, and
// writes 16-bit samples little-endian; "-set colorspace sRGB" relabels without converting.
bool DecodeWithImageMagick(const fs::path& path, Bytes* rgba16) {
  std::string command = "/usr/bin/convert '" + path.string() +
                        "' -set colorspace sRGB -depth 16 -endian MSB rgba:- 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  uint8_t buffer[4096];
  size_t n;
  rgba16->clear();
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    rgba16->insert(rgba16->end(), buffer, buffer + n);
  return pclose(pipe) == 0;
}

}  // namespace

// PngSuite covers every colour type, bit depth and interlacing. ImageMagick is the independent
// reference. Comparing its 16-bit output by the high byte matches libpng exactly: for 8-bit
// sources it gives v * 257, for 16-bit ones strip_16 keeps the high byte too, and low-bit grey
// is scaled by bit replication on both sides. We apply no gamma, so neither may ImageMagick.
TEST(PngDecode, PngSuiteMatchesImageMagick) {
  if (!fs::exists("/usr/bin/convert")) GTEST_SKIP() << "ImageMagick is not installed";
  std::vector<fs::path> files;
  for (const char* folder : {"pngsuite", "pngsuite/interlaced"}) {
    for (const auto& entry : fs::directory_iterator(suiteDir / folder)) {
      if (entry.path().extension() == ".png") files.push_back(entry.path());
    }
  }
  ASSERT_GE(files.size(), 60u);
  std::sort(files.begin(), files.end());

  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    Bytes png = ReadBytes(path);
    DecodedImage image;
    ASSERT_TRUE(Decode(png, &image));
    int width = int(PngBe32(png, 16)), height = int(PngBe32(png, 20));
    bool alpha = (png[25] & 4) != 0 || HasPngChunk(png, "tRNS");
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_EQ(image.bitsPerPixel, alpha ? 32 : 24);
    ASSERT_EQ(image.stride, (width * image.bitsPerPixel / 8 + 3) / 4 * 4);
    ASSERT_EQ(image.bits.size(), size_t(image.stride) * height);

    Bytes reference;
    ASSERT_TRUE(DecodeWithImageMagick(path, &reference));
    ASSERT_EQ(reference.size(), size_t(width) * height * 8);
    int mismatches = 0;
    for (int y = 0; y < height; y++) {
      const uint8_t* row = image.bits.data() + size_t(height - 1 - y) * image.stride;
      for (int x = 0; x < width; x++) {
        const uint8_t* ours = row + x * image.bitsPerPixel / 8;
        const uint8_t* theirs = reference.data() + (size_t(y) * width + x) * 8;
        bool same = ours[0] == theirs[4] && ours[1] == theirs[2] && ours[2] == theirs[0] &&
                    (alpha ? ours[3] == theirs[6] : theirs[6] == 0xFF);
        if (!same && mismatches++ < 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": ours BGRA " << int(ours[0]) << " "
                        << int(ours[1]) << " " << int(ours[2]) << " " << (alpha ? int(ours[3]) : -1)
                        << ", ImageMagick RGBA " << int(theirs[0]) << " " << int(theirs[2]) << " "
                        << int(theirs[4]) << " " << int(theirs[6]);
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// Exact bytes where the layout matters: bottom-up rows, padding to four bytes (zeroed), BGR
// order, and straight (not premultiplied) alpha from a palette with tRNS.
TEST(PngDecode, LayoutOfSmallImages) {
  DecodedImage image;
  Bytes rgb = MakePng(3, 2, 2, 8,
                      {10, 20, 30, 40, 50, 60, 70, 80, 90,  //
                       1, 2, 3, 4, 5, 6, 7, 8, 9});
  ASSERT_TRUE(Decode(rgb, &image));
  EXPECT_EQ(image.bitsPerPixel, 24);
  EXPECT_EQ(image.stride, 12);
  EXPECT_EQ(image.bits, (Bytes{3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0,  //
                               30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0}));

  Bytes palette =
      MakePng(1, 2, 3, 8, {0, 1}, {{"PLTE", {200, 100, 50, 1, 2, 3}}, {"tRNS", {0x80}}});
  ASSERT_TRUE(Decode(palette, &image));
  EXPECT_EQ(image.bitsPerPixel, 32);
  EXPECT_EQ(image.stride, 4);
  EXPECT_EQ(image.bits, (Bytes{3, 2, 1, 0xFF, 50, 100, 200, 0x80}));

  Bytes grey2 = MakePng(5, 1, 0, 2, {0b00011011, 0b10000000});  // 0 1 2 3 2
  ASSERT_TRUE(Decode(grey2, &image));
  EXPECT_EQ(image.stride, 16);
  EXPECT_EQ(image.bits,
            (Bytes{0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255, 170, 170, 170, 0}));
}

// Files shipped with libpng that once crashed it: each fails cleanly, but for one that libpng's
// defaults read, only warning about its empty ancillary chunks.
TEST(PngDecode, LibpngCrashers) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(suiteDir / pngCrashersFolder)) {
    SCOPED_TRACE(entry.path().filename().string());
    bool loads = entry.path().filename() == readableCrasher;
    DecodedImage image;
    EXPECT_EQ(Decode(ReadBytes(entry.path()), &image), loads);
    if (!loads) ExpectEmpty(image);
    count++;
  }
  EXPECT_GE(count, 20);
}

// Damaged files made from a valid one, each with its outcome (tests/support/png_damage.h).
TEST(PngDecode, EachDamageHasItsOutcome) {
  const Bytes valid = ReadBytes(suiteDir / pngDamageBase);
  ASSERT_FALSE(valid.empty());
  ASSERT_FALSE(HasPngChunk(valid, "tEXt"));
  // The cases that change a chunk and mend its CRC count only while the mending is right.
  Bytes mended = valid;
  mended[FindPngChunk(mended, "IHDR").End() - 1] ^= 1;
  MendPngCrc(&mended, FindPngChunk(mended, "IHDR"));
  ASSERT_EQ(mended, valid) << "a spoiled CRC is not mended";
  DecodedImage reference;
  ASSERT_TRUE(Decode(valid, &reference));
  for (const PngDamage& c : PngDamages()) {
    SCOPED_TRACE(c.name);
    Bytes png = valid;
    c.spoil(&png);
    ASSERT_NE(png, valid);
    DecodedImage image;
    EXPECT_EQ(Decode(png, &image), c.loads);
    if (c.loads) {
      EXPECT_EQ(image.bits, reference.bits);  // the same picture: only the chunk was dropped
    } else {
      ExpectEmpty(image);
    }
  }
}

// A header may declare anything: images past the limit on pixels or on decode memory fail before
// the pixel memory is taken (the IDAT of these files holds one row only), and so do sides past
// libpng's own default limit; images at the limit still decode, whatever their shape.
TEST(PngDecode, SizeLimits) {
  auto declared = [](uint32_t width, uint32_t height, uint8_t colourType) {
    Bytes png = MakePng(1, 1, colourType, 8, Bytes(colourType == 6 ? 4 : 3, 0x7F));
    PngChunk ihdr = FindPngChunk(png, "IHDR");
    for (int i = 0; i < 4; i++) {
      png[16 + i] = uint8_t(width >> (24 - 8 * i));
      png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    MendPngCrc(&png, ihdr);
    return png;
  };
  DecodedImage image;
  for (auto [width, height, colourType] : {std::tuple{100000u, 100000u, 6},
                                           {0x7FFFFFFFu, 1u, 2},
                                           {1u, 0x7FFFFFFFu, 2},
                                           {1000001u, 1u, 2},  // libpng's default per side
                                           {4096u, 4097u, 6},
                                           {65535u, 257u, 2},
                                           {16384u, 16384u, 2}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    Bytes png = declared(width, height, uint8_t(colourType));
    largestNew = 0;
    EXPECT_FALSE(Decode(png, &image));
    EXPECT_LT(largestNew, size_t(1) << 20);
    ExpectEmpty(image);
  }

  // Long thin banners, as wide as a PNG editor makes them.
  for (auto [width, height] : {std::pair{65535u, 1u}, {1u, 65535u}, {1000000u, 16u}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    ASSERT_TRUE(Decode(MakePng(width, height, 2, 8, Bytes(size_t(width) * height * 3, 9)), &image));
    EXPECT_EQ(image.width, int(width));
    EXPECT_EQ(image.height, int(height));
  }
  Bytes atLimit = MakePng(4096, 4096, 6, 8, Bytes(pngMaxPixels * 4, 9));
  largestNew = 0;
  ASSERT_TRUE(Decode(atLimit, &image));
  EXPECT_EQ(image.bits.size(), pngMaxPixels * 4);
  EXPECT_GE(largestNew, pngMaxPixels * 4);
}

TEST(PngDecode, NoFile) {
  DecodedImage image;
  image.width = 3;
  EXPECT_FALSE(DecodePngFile(nullptr, &image));
  ExpectEmpty(image);
}

// The shipped banners decode, whatever the tool that made them wrote besides the pixels.
TEST(PngDecode, ShippedBannersDecode) {
  for (const char* name : {"Banner1.png", "Banner2.png", "Banner3.png", "Banner4.png"}) {
    SCOPED_TRACE(name);
    DecodedImage image;
    EXPECT_TRUE(Decode(ReadBytes(fs::path(ORDALIX_SOURCE_DIR) / "assets/Grafiken" / name), &image));
  }
}
