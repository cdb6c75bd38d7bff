// The numbered images: PNGs loaded into DIB sections, created black images, freeing.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/driver.h"  // BuildTreePath
#include "toolkit/holder.h"
#include "toolkit/internal.h"
#include "toolkit/png_decode.h"
#include "toolkit/toolkit.h"

namespace {

// The fixture's folder next to win_tests.exe, one per process: CTest runs each test in a process
// of its own, in parallel, and a shared folder would be rewritten under a running test's feet.
static std::string Folder() {
  static const std::string folder = "images_test_" + std::to_string(GetCurrentProcessId());
  return folder;
}
// The result is relative to the program's folder, the form TkLoadImage is given;
// TkPathNextToProgram makes the full path where Win32 needs one. In process 1234, In("text.png")
// is images_test_1234\text.png.
static std::string In(const char* name) { return Folder() + "\\" + name; }

// A folder with copies of PngSuite files, a damaged copy, a file that is no PNG at all and a
// directory with a .png name.
class Images : public ::testing::Test {
 protected:
  // Runs once before the suite's tests. The results of CreateDirectoryW go unchecked, since a
  // folder left by an earlier process with the same id is just as good; if there is no folder at
  // all, the first CopyFileW fails the assertion. The FALSE there lets a copy replace an older
  // file.
  static void SetUpTestSuite() {
    CreateDirectoryW(TkPathNextToProgram(Folder().c_str()).c_str(), nullptr);
    CreateDirectoryW(TkPathNextToProgram(In("folder.png").c_str()).c_str(), nullptr);
    std::wstring suite = BuildTreePath(ORDALIX_LIBPNG_SOURCE_DIR "/contrib/pngsuite/");
    for (const char* name : {"basn0g01.png", "basn2c08.png", "basn3p08.png", "basn6a08.png",
                             "basn6a16.png", "ftbbn3p08.png", "ibasn2c08.png", "ibasn4a16.png"}) {
      std::wstring target = TkPathNextToProgram(In(name).c_str());
      ASSERT_TRUE(CopyFileW((suite + Widen(name)).c_str(), target.c_str(), FALSE)) << name;
    }
    std::vector<uint8_t> png = ReadFile(In("basn2c08.png").c_str());
    // ReadFile gives an empty vector when it cannot open the file, so this must come before the
    // index size() - 20, which would wrap around.
    ASSERT_GT(png.size(), 100u);
    // A PNG ends with the 12 bytes of IEND, and the 4 before them are the last IDAT's CRC, so
    // size() - 20 is the fourth byte from the end of the compressed data. Signature, header and
    // chunk lengths stay intact; the damage shows only to a decoder that checks the data.
    png[png.size() - 20] ^= 1;  // inside the last IDAT
    WriteFile(In("damaged.png").c_str(), png);
    WriteFile(In("text.png").c_str(), {'n', 'o', ' ', 'P', 'N', 'G'});
  }

  // The image numbers are shared by the whole process, so each test must hand them on empty. The
  // last test has already shut down by then, so a second call in a row has to work too.
  void TearDown() override { TkShutDownImages(); }

  static std::vector<uint8_t> ReadFile(const char* relativeName) {
    std::vector<uint8_t> bytes;
    // A file that cannot be opened and an empty one both give an empty vector. The int in the loop
    // keeps EOF apart from a 0xFF byte.
    if (TkFile file{_wfopen(TkPathNextToProgram(relativeName).c_str(), L"rb")}) {
      int c;
      while ((c = fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    }
    return bytes;
  }

  static void WriteFile(const char* relativeName, const std::vector<uint8_t>& bytes) {
    TkFile file(_wfopen(TkPathNextToProgram(relativeName).c_str(), L"wb"));
    // ASSERT_TRUE returns from this helper alone, which must be void for it; the caller runs on
    // with the failure recorded.
    ASSERT_TRUE(file);
    fwrite(bytes.data(), 1, bytes.size(), file);
  }
};

// GetObjectW fills a whole DIBSECTION only for a DIB section. For any other bitmap it returns the
// smaller size of a BITMAP, so the size check also proves the kind of bitmap.
DIBSECTION SectionOf(HBITMAP bitmap) {
  DIBSECTION section = {};
  EXPECT_EQ(GetObjectW(bitmap, sizeof(section), &section), int(sizeof(section)));
  return section;
}

void ExpectEmptyNumber(int number) {
  EXPECT_EQ(TkImageHandle(number), nullptr);
  EXPECT_EQ(TkImageWidth(number), 0);
  EXPECT_EQ(TkImageHeight(number), 0);
  TkImageBits imageBits;
  EXPECT_FALSE(TkGetImageBits(number, &imageBits));
  EXPECT_EQ(imageBits.bits, nullptr);
}

TEST_F(Images, LoadsPngsIntoBottomUpDibSectionsWithTheDecodersBits) {
  const struct {
    const char* name;
    // The depth follows transparency, not the file's own format: 24 bits without it, 32 with an
    // alpha channel or a tRNS chunk.
    int bitsPerPixel;
  } cases[] = {
      {"basn0g01.png", 24},   // 1-bit grey
      {"basn2c08.png", 24},   // RGB
      {"basn3p08.png", 24},   // palette
      {"ftbbn3p08.png", 32},  // palette with tRNS
      {"basn6a08.png", 32},   // RGBA
      {"basn6a16.png", 32},   // RGBA, 16 bits a sample
      {"ibasn2c08.png", 24},  // interlaced
      {"ibasn4a16.png", 32},  // interlaced grey with alpha, 16 bits
  };
  // The eight images go to numbers 2 to 9 and stay loaded together until TearDown.
  int number = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string relativeName = In(c.name);
    HBITMAP bitmap = TkLoadImage(number, relativeName.c_str());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(TkImageHandle(number), bitmap);
    EXPECT_EQ(TkImageWidth(number), 32);
    EXPECT_EQ(TkImageHeight(number), 32);

    DIBSECTION section = SectionOf(bitmap);
    EXPECT_EQ(section.dsBmih.biWidth, 32);
    EXPECT_EQ(section.dsBmih.biHeight, 32);  // positive: bottom-up
    EXPECT_EQ(section.dsBmih.biBitCount, c.bitsPerPixel);
    EXPECT_EQ(section.dsBmih.biCompression, DWORD(BI_RGB));

    // Decodes the same file a second time, apart from the toolkit's image numbers, as the
    // reference for the section's bytes.
    TkFile file(_wfopen(TkPathNextToProgram(relativeName.c_str()).c_str(), L"rb"));
    ASSERT_TRUE(file);
    DecodedImage decoded;
    ASSERT_TRUE(DecodePngFile(file, &decoded));
    file.Reset();
    // Must hold before the memcmp, which runs over all rows at once, padding included. For 32
    // pixels a row is 96 bytes at 24 bits and 128 at 32.
    ASSERT_EQ(section.dsBm.bmWidthBytes, decoded.stride);
    EXPECT_EQ(memcmp(section.dsBm.bmBits, decoded.bits.data(), decoded.bits.size()), 0);

    // The drawing code's view: the top row first, stepping back through memory.
    TkImageBits imageBits;
    // In a bottom-up section the top row lies last in memory. At 24 bits it starts 31 * 96 = 2976
    // bytes in, and with a stride of -96 row 31 lands back on bmBits.
    ASSERT_TRUE(TkGetImageBits(number, &imageBits));
    EXPECT_EQ(imageBits.bits,
              static_cast<unsigned char*>(section.dsBm.bmBits) + 31 * decoded.stride);
    EXPECT_EQ(imageBits.stride, -decoded.stride);
    EXPECT_EQ(imageBits.bytesPerPixel, c.bitsPerPixel / 8);
    EXPECT_EQ(imageBits.width, 32);
    EXPECT_EQ(imageBits.height, 32);
    number++;
  }
}

TEST_F(Images, FilesThatCannotBeLoadedLeaveTheNumberEmpty) {
  for (const std::string& name : {In("missing.png"), In("folder.png"), Folder(), In("damaged.png"),
                                  In("text.png"), std::string()}) {
    SCOPED_TRACE(name);
    // Fills the number first, so that a failed load is seen to drop the old image and not merely
    // to leave an unused number empty.
    ASSERT_NE(TkLoadImage(3, In("basn2c08.png").c_str()), nullptr);
    HBITMAP old = TkImageHandle(3);
    EXPECT_EQ(TkLoadImage(3, name.c_str()), nullptr);
    ExpectEmptyNumber(3);
    EXPECT_EQ(GetObjectType(old), 0u) << "the image it held is freed";
  }
  // The file is a good one, so only the number can be the reason for the refusal.
  EXPECT_EQ(TkLoadImage(-1, In("basn2c08.png").c_str()), nullptr);
  EXPECT_EQ(TkLoadImage(1000, In("basn2c08.png").c_str()), nullptr);
}

TEST_F(Images, CreatedImagesAreBlack24BitDibSections) {
  for (auto [width, height] : {std::pair{3, 2}, {1, 1}, {1024, 768}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    HBITMAP bitmap = TkCreateImage(1, width, height);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(TkImageHandle(1), bitmap);
    EXPECT_EQ(TkImageWidth(1), width);
    EXPECT_EQ(TkImageHeight(1), height);
    DIBSECTION section = SectionOf(bitmap);
    EXPECT_EQ(section.dsBmih.biBitCount, 24);
    EXPECT_EQ(section.dsBmih.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(section.dsBmih.biWidth, width);
    EXPECT_EQ(section.dsBmih.biHeight, height);
    // DIB rows are padded to a multiple of 4 bytes: width 3 needs 9 and takes 12, width 1 needs 3
    // and takes 4, and width 1024 fits exactly with 3072.
    int stride = (width * 3 + 3) / 4 * 4;
    EXPECT_EQ(section.dsBm.bmWidthBytes, stride);
    const uint8_t* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    std::vector<uint8_t> black(size_t(stride) * height, 0);
    EXPECT_EQ(memcmp(bits, black.data(), black.size()), 0);
  }

  // Besides zero and negative sides, two sizes that overflow: 100000 x 100000 needs 30,000,000,000
  // bytes, more than 32 bits can count, and 0x7FFFFFFF * 3 does not fit an int even for one row.
  for (auto [width, height] :
       {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, -5}, {100000, 100000}, {0x7FFFFFFF, 2}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    ASSERT_NE(TkCreateImage(1, 4, 4), nullptr);
    EXPECT_EQ(TkCreateImage(1, width, height), nullptr);
    ExpectEmptyNumber(1);
  }
}

TEST_F(Images, FreeingEmptyNumbersIsHarmlessAndShutDownFreesEverything) {
  TkFreeImage(7);
  TkFreeImage(-1);
  TkFreeImage(1000);
  ExpectEmptyNumber(7);

  // Under Wine 8 GetGuiResources gives 0, so the object types carry the check.
  DWORD gdiObjectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  std::vector<HBITMAP> bitmaps = {
      TkCreateImage(1, 640, 480), TkLoadImage(2, In("basn6a08.png").c_str()),
      TkLoadImage(5, In("basn2c08.png").c_str()), TkLoadImage(31, In("basn3p08.png").c_str())};
  for (HBITMAP bitmap : bitmaps) ASSERT_NE(bitmap, nullptr);
  // A count of 0 means that there is none to compare. Otherwise four images must cost exactly four
  // GDI objects, so a device context or helper bitmap left over from loading would show.
  if (gdiObjectsBefore) {
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjectsBefore + 4);
  }

  // Number 5 is freed on its own first, so the shutdown meets a gap among the numbers in use. Its
  // bitmap is bitmaps[2], and the loop below checks it again with the rest.
  TkFreeImage(5);
  EXPECT_EQ(GetObjectType(bitmaps[2]), 0u);
  ExpectEmptyNumber(5);
  TkShutDownImages();
  for (HBITMAP bitmap : bitmaps) EXPECT_EQ(GetObjectType(bitmap), 0u);
  for (int number : {1, 2, 31}) ExpectEmptyNumber(number);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjectsBefore);
}

}  // namespace
