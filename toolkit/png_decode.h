// PNG file to DIB-ready pixel rows, with libpng. Free of Windows headers.
#pragma once
#include <stddef.h>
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

// Larger images are refused before any pixel memory is taken: a header can declare anything.
const int pngMaxSide = 16384;
const size_t pngMaxPixelBytes = 64u << 20;

// Decodes the whole file from its current position. Returns false, with `image` left empty, for
// anything that is not a complete, valid PNG; never a partial image. Strict: anything libpng
// warns about (a bad CRC even in an ancillary chunk, trailing garbage in the image data, an
// oversized chunk) fails too. Grey and palette become colour, 16-bit samples keep their high
// byte, and a file with an alpha channel or a tRNS chunk gives 32 bits per pixel, else 24.
bool DecodePngFile(FILE* file, DecodedImage* image);
