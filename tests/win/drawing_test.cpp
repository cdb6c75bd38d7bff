// Drawing on images and the dimmed backdrop, checked against what GDI itself sees in the bitmap.
#include <gtest/gtest.h>

#include "frontend/dim.h"
#include "frontend/ordalix.h"
#include "toolkit/gdi.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

const int testImage = 9;

// Different in every channel and in every pixel, so a swapped channel, a wrong row order or a
// wrong row stride shows.
COLORREF ColourOf(int x, int y) { return RGB(10 + x * 20, 200 - y * 30, x * 7 + y * 40); }

// The image's pixels as GDI reads them from its bitmap.
template <typename F>
void WithImageDc(int number, F f) {
  TkMemoryDc dc(0);
  TkSelection selected(dc, TkImageHandle(number));
  f(dc);
}

struct ImageSize {
  int width, height;
};
// Odd widths: rows of 24-bit pixels are padded to four bytes.
const ImageSize sizes[] = {{1, 1}, {5, 3}, {6, 4}, {7, 2}};

}  // namespace

TEST(TkDrawing, PixelsWrittenAreWhatGdiSeesAndBack) {
  for (const ImageSize& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    ASSERT_TRUE(TkCreateImage(testImage, size.width, size.height));
    ASSERT_TRUE(TkStartDrawing(testImage));
    for (int y = 0; y < size.height; y++)
      for (int x = 0; x < size.width; x++) {
        EXPECT_EQ(TkReadPixel(x, y), RGB(0, 0, 0)) << "not created black";
        TkWritePixel(x, y, ColourOf(x, y));
      }
    TkStopDrawing();
    WithImageDc(testImage, [&](HDC dc) {
      for (int y = 0; y < size.height; y++)
        for (int x = 0; x < size.width; x++) {
          ASSERT_EQ(GetPixel(dc, x, y), ColourOf(x, y)) << x << "," << y;
          SetPixelV(dc, x, y, ColourOf(size.width - 1 - x, y));  // mirrored
        }
    });
    ASSERT_TRUE(TkStartDrawing(testImage));
    for (int y = 0; y < size.height; y++)
      for (int x = 0; x < size.width; x++)
        ASSERT_EQ(TkReadPixel(x, y), ColourOf(size.width - 1 - x, y)) << x << "," << y;
    TkStopDrawing();
  }
  TkFreeImage(testImage);
}

// Outside the image, and without an image to draw on, a read gives black and a write changes
// nothing: nothing is touched beyond the bitmap's memory.
TEST(TkDrawing, OutsideTheImageNothingIsReadOrWritten) {
  ASSERT_TRUE(TkCreateImage(testImage, 3, 2));
  ASSERT_TRUE(TkStartDrawing(testImage));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) TkWritePixel(x, y, RGB(1, 2, 3));
  const POINT outside[] = {{-1, 0},      {0, -1},           {3, 0}, {0, 2}, {3, 2},
                           {-100000, 5}, {INT_MAX, INT_MAX}};
  for (POINT p : outside) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    TkWritePixel(p.x, p.y, RGB(255, 255, 255));
    EXPECT_EQ(TkReadPixel(p.x, p.y), 0u);
  }
  TkStopDrawing();
  EXPECT_EQ(TkReadPixel(0, 0), 0u);
  TkWritePixel(0, 0, RGB(255, 255, 255));
  ASSERT_TRUE(TkStartDrawing(testImage));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 3; x++) EXPECT_EQ(TkReadPixel(x, y), RGB(1, 2, 3)) << x << "," << y;
  TkStopDrawing();
  TkFreeImage(testImage);

  EXPECT_FALSE(TkStartDrawing(testImage));
  EXPECT_EQ(TkReadPixel(0, 0), 0u);
  TkWritePixel(0, 0, RGB(255, 255, 255));
}

TEST(DimBackdrop, DimsEveryPixelOfImageOne) {
  const int width = 7, height = 5;
  ASSERT_TRUE(TkCreateImage(BackdropImage, width, height));
  ASSERT_TRUE(TkStartDrawing(BackdropImage));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) TkWritePixel(x, y, ColourOf(x, y));
  TkStopDrawing();
  DimBackdrop();
  WithImageDc(BackdropImage, [&](HDC dc) {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        EXPECT_EQ(GetPixel(dc, x, y), DimmedColour(ColourOf(x, y))) << x << "," << y;
  });
  TkFreeImage(BackdropImage);
  DimBackdrop();  // no image 1: nothing to do, and nothing goes wrong
}

// The wide kernel where the processor has SSE2, and only there.
TEST(DimBackdrop, TakesTheWideKernelOnlyWhereTheProcessorHasSse2) {
  EXPECT_EQ(ChosenDimKernel(),
            IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) ? DimSse2 : DimPlain);
}

// Either kernel, as this program's compiler built it, over every colour in an image of each row
// width modulo 4: every pixel the grey of its colour, every row's padding untouched. At 4096
// pixels a row fills three whole pages, so the top row ends at the section's last byte: a read
// past it would fault.
TEST(DimBackdrop, EitherKernelDimsEveryColourAndLeavesThePadding) {
  struct KeepChoice {
    DimKernel chosen = ChosenDimKernel();
    ~KeepChoice() {
      TkStopDrawing();
      TkFreeImage(BackdropImage);
      UseDimKernel(chosen);
    }
  } keepChoice;
  for (DimKernel kernel : {DimPlain, DimSse2}) {
    if (kernel == DimSse2 && !IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE)) continue;
    UseDimKernel(kernel);
    for (int width : {4093, 4094, 4095, 4096}) {
      SCOPED_TRACE(testing::Message() << "kernel " << kernel << ", width " << width);
      const int height = (1 << 24) / width + 1;
      ASSERT_TRUE(TkCreateImage(BackdropImage, width, height));
      TkImageBits bits;
      ASSERT_TRUE(TkGetImageBits(BackdropImage, &bits));
      ASSERT_TRUE(TkStartDrawing(BackdropImage));
      for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) TkWritePixel(x, y, (COLORREF)(y * width + x) & 0xFFFFFF);
        unsigned char* row = bits.bits + (ptrdiff_t)y * bits.stride;
        for (int i = width * 3; i < abs(bits.stride); i++) row[i] = 0xA5;
      }
      TkStopDrawing();
      DimBackdrop();
      ASSERT_TRUE(TkStartDrawing(BackdropImage));
      for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
          COLORREF colour = (COLORREF)(y * width + x) & 0xFFFFFF;
          if (TkReadPixel(x, y) != DimmedColour(colour))
            FAIL() << "colour " << std::hex << colour << " at " << std::dec << x << "," << y;
        }
        const unsigned char* row = bits.bits + (ptrdiff_t)y * bits.stride;
        for (int i = width * 3; i < abs(bits.stride); i++) ASSERT_EQ(row[i], 0xA5) << "row " << y;
      }
      TkStopDrawing();
    }
  }
}

TEST(CaptureScreen, MakesImageOneOfThePrimaryScreen) {
  CaptureScreen();
  EXPECT_EQ(TkImageWidth(BackdropImage), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(TkImageHeight(BackdropImage), GetSystemMetrics(SM_CYSCREEN));
  BITMAP bitmap = {};
  ASSERT_TRUE(GetObjectA(TkImageHandle(BackdropImage), sizeof(bitmap), &bitmap));
  EXPECT_EQ(bitmap.bmBitsPixel, 24);
  TkFreeImage(BackdropImage);
}

// The screen's top-left corner shows a small image of known colours in a window of our own; the
// copy must give them back pixel for pixel, the right way up.
TEST(CaptureScreen, TkCopyScreenCopiesTheTopLeftCornerPixelForPixel) {
  const int sourceImage = 10, window = 2, width = 5, height = 3;
  ASSERT_TRUE(TkCreateImage(sourceImage, width, height));
  ASSERT_TRUE(TkStartDrawing(sourceImage));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) TkWritePixel(x, y, ColourOf(x, y));
  TkStopDrawing();
  ASSERT_TRUE(TkOpenWindow(window, 0, 0, 2 * width, 2 * height, "", TkWindowBorderless, 0));
  TkSetAlwaysOnTop(window, true);
  TkImageGadget(1, 0, 0, 0, 0, TkImageHandle(sourceImage));
  ASSERT_TRUE(TkCreateImage(testImage, width, height));

  // The window reaches the screen when the X server has mapped and painted it.
  bool same = false;
  for (int attempt = 0; attempt < 500 && !same; attempt++) {
    TkWaitEvent(10);
    UpdateWindow(TkWindowHandle(window));
    ASSERT_TRUE(TkCopyScreen(testImage));
    ASSERT_TRUE(TkStartDrawing(testImage));
    same = true;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) same = same && TkReadPixel(x, y) == ColourOf(x, y);
    TkStopDrawing();
  }
  EXPECT_TRUE(same) << "the copy never showed the window in the corner";
  // The copy gave the bitmap back: another device context can take it (and gives it back in
  // turn, or the bitmap could not be deleted below).
  {
    TkMemoryDc dc(0);
    TkSelection selected(dc, TkImageHandle(testImage));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), TkImageHandle(testImage));
  }

  TkCloseWindow(window);
  TkFreeImage(sourceImage);
  HBITMAP copied = TkImageHandle(testImage);
  TkFreeImage(testImage);
  EXPECT_EQ(GetObjectType(copied), 0u) << "the copied-into image was not deleted";
  EXPECT_FALSE(TkCopyScreen(testImage)) << "no image to copy into";
  EXPECT_FALSE(TkCopyScreen(-1));
}

// Each holder gives back what it took, and only that, when it goes out of scope.
TEST(TkGdiHolders, GiveBackWhatTheyTook) {
  ASSERT_TRUE(TkCreateImage(testImage, 2, 2));
  HBITMAP bitmap = TkImageHandle(testImage);
  HDC held;
  {
    TkMemoryDc memory(0);
    held = memory;
    ASSERT_EQ(GetObjectType(held), DWORD(OBJ_MEMDC));
    HGDIOBJ stock = GetCurrentObject(memory, OBJ_BITMAP);
    {
      TkSelection selected(memory, bitmap);
      EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), bitmap);
    }
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), stock);
    {
      TkSelection nothing(0, bitmap);  // no device context: nothing is selected or put back
    }
    EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), stock);
  }
  EXPECT_EQ(GetObjectType(held), 0u) << "the memory device context was not deleted";
  TkFreeImage(testImage);
}
