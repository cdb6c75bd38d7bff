// PNG file to DIB-ready pixel rows, with libpng. Free of Windows headers.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;       // 32 (blue, green, red, straight alpha) or 24 (blue, green, red)
  int stride = 0;             // bytes per row, a multiple of four
  std::vector<uint8_t> bits;  // bottom-up: the file's first row is the last row here
};

// Decodes the whole file. Returns false, with `image` left empty, for anything that is not a
// complete, valid PNG; never a partial image.
bool DecodePngFile(FILE* file, DecodedImage* image);
