// Feeds arbitrary bytes to the PNG decoder. A success must be a whole, consistent image; any
// failure must leave the image empty.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "toolkit/holder.h"
#include "toolkit/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TkFile file(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
  if (!file) return 0;
  DecodedImage image;
  bool ok = DecodePngFile(file, &image);
  file.Reset();
  if (!ok) {
    if (image.width || image.height || image.bitsPerPixel || !image.bits.empty()) abort();
    return 0;
  }
  bool consistent = image.width > 0 && image.height > 0 &&
                    uint64_t(image.width) * image.height <= pngMaxPixels &&
                    (image.bitsPerPixel == 24 || image.bitsPerPixel == 32) &&
                    image.stride % 4 == 0 && image.stride >= image.width * image.bitsPerPixel / 8 &&
                    image.stride < image.width * image.bitsPerPixel / 8 + 4 &&
                    image.bits.size() == size_t(image.stride) * image.height &&
                    image.bits.size() <= pngMaxDecodeBytes;
  if (!consistent) abort();
  return 0;
}
