// The numbered images: DIB sections, bottom-up like every DIB that GDI makes by default, rows
// padded to four bytes. Loaded PNGs are 24 or 32 bits per pixel, created images 24.
#include <stdio.h>
#include <string.h>

#include <utility>

#include "toolkit/dib.h"
#include "toolkit/gdi.h"
#include "toolkit/internal.h"
#include "toolkit/png_decode.h"
#include "toolkit/toolkit.h"

namespace {

struct Image {
  TkBitmap bitmap;
  unsigned char* bits;  // the bottom row first
  int width;
  int height;
  int stride;
  int bitsPerPixel;
};

const int imageCount = 32;
Image images[imageCount];

bool IsImageNumber(int number) { return number >= 0 && number < imageCount; }

// Makes the DIB section for image `number` and fills it with `pixels` (bottom-up rows of the
// same stride), or leaves it black when there are none.
HBITMAP MakeImage(int number, int width, int height, int bitsPerPixel, const uint8_t* pixels) {
  if (width <= 0 || height <= 0) return 0;
  int64_t stride = (int64_t(width) * bitsPerPixel + 31) / 32 * 4;
  if (stride * height > INT32_MAX) return 0;

  BITMAPINFO info = TkDibInfo(width, height, bitsPerPixel);  // positive: bottom-up
  void* bits = nullptr;
  TkBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return 0;
  size_t size = size_t(stride) * height;
  if (pixels) {
    memcpy(bits, pixels, size);
  } else {
    memset(bits, 0, size);  // zeroed in practice, but CreateDIBSection does not promise it
  }
  images[number] =
      Image{std::move(bitmap), static_cast<unsigned char*>(bits), width, height, int(stride),
            bitsPerPixel};
  return images[number].bitmap;
}

}  // namespace

HBITMAP TkLoadImage(int number, const char* relativeName) {
  if (!IsImageNumber(number)) return 0;
  TkFreeImage(number);
  std::wstring path = TkPathNextToProgram(relativeName);
  if (path.empty()) return 0;
  DecodedImage decoded;
  {
    TkFile file(_wfopen(path.c_str(), L"rb"));
    if (!file || !DecodePngFile(file, &decoded)) return 0;
  }
  return MakeImage(number, decoded.width, decoded.height, decoded.bitsPerPixel,
                   decoded.bits.data());
}

HBITMAP TkCreateImage(int number, int width, int height) {
  if (!IsImageNumber(number)) return 0;
  TkFreeImage(number);
  return MakeImage(number, width, height, 24, nullptr);
}

void TkFreeImage(int number) {
  if (IsImageNumber(number)) images[number] = Image();
}

HBITMAP TkImageHandle(int number) {
  return IsImageNumber(number) ? images[number].bitmap.Get() : 0;
}
int TkImageWidth(int number) { return IsImageNumber(number) ? images[number].width : 0; }
int TkImageHeight(int number) { return IsImageNumber(number) ? images[number].height : 0; }

bool TkGetImageBits(int number, TkImageBits* imageBits) {
  *imageBits = TkImageBits();
  if (!IsImageNumber(number) || !images[number].bitmap) return false;
  const Image& image = images[number];
  // Top-down for the caller: start at the top row, which is the last one in memory.
  imageBits->bits = image.bits + size_t(image.height - 1) * image.stride;
  imageBits->width = image.width;
  imageBits->height = image.height;
  imageBits->stride = -image.stride;
  imageBits->bytesPerPixel = image.bitsPerPixel / 8;
  return true;
}

void TkShutDownImages() {
  for (int number = 0; number < imageCount; number++) TkFreeImage(number);
}
