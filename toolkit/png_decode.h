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

// A header can declare anything, and a few bytes of compressed data can stand for gigabytes:
// images beyond these are refused before any pixel memory is taken. The limit is on the whole, not
// on each side, so that a long thin banner loads. The memory counts the image and the two rows
// that libpng keeps while it decodes (up to 8 bytes a pixel each: 16-bit RGBA).
const uint64_t pngMaxPixels = uint64_t(4096) * 4096;
const uint64_t pngMaxDecodeBytes = uint64_t(80) << 20;

// Decodes the whole file from its current position. Returns false, with `image` left empty, for
// anything that is not a complete PNG that libpng's defaults read: a damaged critical chunk
// (header, palette, image data, end), an unknown critical chunk, image data that does not
// decompress or ends early. What libpng only warns about loads, as it does in other programs: a
// bad CRC in an ancillary chunk, a dubious colour profile, an unknown ancillary chunk (each is
// dropped). Grey and palette become colour, 16-bit samples keep their high byte, and a file with
// an alpha channel or a tRNS chunk gives 32 bits per pixel, else 24.
bool DecodePngFile(FILE* file, DecodedImage* image);
