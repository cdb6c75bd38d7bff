#include "toolkit/png_decode.h"

#include <png.h>

#include <new>

namespace {

// Owns libpng's read and info structures for one decode.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  int passes = 1;
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// libpng has dropped what it warns about and carries on; a banner has no one to tell.
void OnPngWarning(png_structp, png_const_charp) {}

// Header, transformations and the layout they give. Only the structures that `reader` owns are
// live across the jump, so nothing with a destructor is skipped.
bool ReadHeader(PngReader* reader, FILE* file, DecodedImage* layout) {
  png_structp png = reader->png;
  png_infop info = reader->info;
  if (setjmp(png_jmpbuf(png))) return false;

  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  png_set_benign_errors(png, 1);  // libpng's own default for reading, said here
  // A banner is its pixels. libpng takes each chunk it keeps into memory of the length the file
  // claims, and with benign errors a chunk longer than its limit is only a warning: so only IHDR,
  // PLTE, tRNS, IDAT and IEND are read, and every other chunk is skipped a piece at a time.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  // Before png_read_update_info, which takes libpng's row memory; the image at its widest.
  uint64_t pixels = uint64_t(width) * height;
  uint64_t imageBytes = ((uint64_t(width) * 4 + 3) & ~uint64_t(3)) * height;
  if (pixels > pngMaxPixels || imageBytes + 2 * 8 * uint64_t(width) > pngMaxDecodeBytes)
    return false;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (bitDepth == 16) png_set_strip_16(png);
  png_set_bgr(png);
  reader->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  int channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4)) return false;
  uint64_t stride = (uint64_t(width) * channels + 3) & ~uint64_t(3);
  if (png_get_rowbytes(png, info) > stride) return false;

  layout->width = int(width);
  layout->height = int(height);
  layout->bitsPerPixel = channels * 8;
  layout->stride = int(stride);
  return true;
}

// Every pass of every row straight into its bottom-up place, then the rest of the file up to
// IEND, so that a bad CRC or checksum after the last row still fails.
bool ReadRows(PngReader* reader, uint8_t* bits, int height, int stride) {
  png_structp png = reader->png;
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < reader->passes; pass++) {
    for (int y = 0; y < height; y++)
      png_read_row(png, bits + size_t(height - 1 - y) * stride, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool DecodePngFile(FILE* file, DecodedImage* image) {
  *image = DecodedImage();
  if (!file) return false;
  png_byte signature[8];
  if (fread(signature, 1, sizeof(signature), file) != sizeof(signature) ||
      png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
    return false;
  }

  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
  if (!reader.png) return false;
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return false;

  DecodedImage decoded;
  if (!ReadHeader(&reader, file, &decoded)) return false;
  try {
    decoded.bits.resize(size_t(decoded.stride) * decoded.height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadRows(&reader, decoded.bits.data(), decoded.height, decoded.stride)) return false;
  *image = std::move(decoded);
  return true;
}
