// The backdrop's dimming, free of Windows headers, in one place: the rule, a dark neutral grey of
// three tenths of the mean of the three channels rounded down (0 to 76), and the kernels that
// apply it to rows of 24- or 32-bit pixels (B, G, R[, x]). Two kernels give the same bytes: a
// plain one, and one that takes four 24-bit pixels at a time in SSE2 registers; which one runs is
// DimBackdrop's choice (backdrop.cpp), since a 32-bit x86 processor need not have SSE2. Only the
// pixels' bytes are written: whatever follows the last pixel (a row's padding) is left alone.
// The toolkit gives the mechanism: an image's rows and stride, and whether the processor has SSE2.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "toolkit/colour.h"

#if defined(__SSE2__) || defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || \
    defined(_M_X64)
#define ORDALIX_HAVE_SSE2_DIM 1
#include <emmintrin.h>
#if defined(__GNUC__) && !defined(__SSE2__)
// The program is built for any x86; this function alone is compiled for SSE2 and only runs where
// the processor has it.
#define ORDALIX_SSE2_FUNCTION __attribute__((target("sse2")))
#else
#define ORDALIX_SSE2_FUNCTION
#endif
#endif

// The rule.
inline unsigned DimmedGrey(unsigned red, unsigned green, unsigned blue) {
  return (red + green + blue) / 10;
}

inline uint32_t DimmedColour(uint32_t colour) {
  unsigned grey = DimmedGrey(TkRed(colour), TkGreen(colour), TkBlue(colour));
  return TkComposeColour(grey, grey, grey);
}

inline void DimRowPlain(unsigned char* pixel, int width, int bytesPerPixel) {
  for (int x = 0; x < width; x++, pixel += bytesPerPixel) {
    unsigned char grey = (unsigned char)DimmedGrey(pixel[2], pixel[1], pixel[0]);
    pixel[0] = pixel[1] = pixel[2] = grey;
  }
}

#ifdef ORDALIX_HAVE_SSE2_DIM
// x / 10 for x up to 765 (the sum of three channels) as (x * 6554) >> 16: the multiplier's excess
// over 65536 / 10, times 765, stays below 0.005, so no sum reaches the next tenth.
const unsigned short dimMultiplier = 6554;

namespace dim_sse2 {

// Four pixels (12 bytes), read 16 bytes wide from 2 bytes before them: the low 64-bit lane holds
// the first two pixels at bytes 2 to 7, the high lane the other two at bytes 0 to 5.
ORDALIX_SSE2_FUNCTION inline __m128i LoadGroup(const unsigned char* pixels) {
  return _mm_loadu_si128((const __m128i*)(pixels - 2));
}

// The group's grey, each lane's two pixels in its first six bytes (g g g g' g' g', then 0, 0).
ORDALIX_SSE2_FUNCTION inline __m128i GreyOfGroup(__m128i group) {
  const __m128i zero = _mm_setzero_si128();
  // Each of a lane's two pixels alone in its lane: one SAD sums the pixel's three bytes.
  const __m128i firstPixels = _mm_set_epi64x(0x0000000000FFFFFFll, 0x000000FFFFFF0000ll);
  const __m128i secondPixels =
      _mm_set_epi64x(0x0000FFFFFF000000ll, (long long)0xFFFFFF0000000000ull);
  const __m128i multiplier = _mm_set1_epi16((short)dimMultiplier);
  __m128i firstGrey =
      _mm_mulhi_epu16(_mm_sad_epu8(_mm_and_si128(group, firstPixels), zero), multiplier);
  __m128i secondGrey =
      _mm_mulhi_epu16(_mm_sad_epu8(_mm_and_si128(group, secondPixels), zero), multiplier);
  // g + g' * 2^24 times 0x010101 spreads both greys over their three bytes each; no carries.
  __m128i both = _mm_or_si128(firstGrey, _mm_slli_epi64(secondGrey, 24));
  return _mm_mul_epu32(both, _mm_set1_epi32(0x010101));
}

// 12 bytes of grey, and 2 bytes of junk after them.
ORDALIX_SSE2_FUNCTION inline void StoreGroup(unsigned char* pixels, __m128i grey) {
  _mm_storel_epi64((__m128i*)pixels, grey);
  _mm_storel_epi64((__m128i*)(pixels + 6), _mm_unpackhi_epi64(grey, grey));
}

}  // namespace dim_sse2

// 24-bit pixels only, four at a time. The first pixel goes the plain way, so that no read starts
// before the row; a group is taken only while a pixel follows it, so that no read or write goes
// past the row's pixels, and the last pixels go the plain way. The next group is read before this
// one is written (a read overlapping the write just before it would wait for it); the 2 bytes of
// junk that a write leaves after its group are then overwritten by the next group, and after the
// last group put back as they were.
ORDALIX_SSE2_FUNCTION inline void DimRowSse2(unsigned char* row, int width) {
  using namespace dim_sse2;
  if (width < 6) return DimRowPlain(row, width, 3);
  DimRowPlain(row, 1, 3);
  unsigned char* group = row + 3;
  int x = 1;
  __m128i pixels = LoadGroup(group);
  for (; x + 8 < width; x += 4, group += 12) {
    __m128i next = LoadGroup(group + 12);
    StoreGroup(group, GreyOfGroup(pixels));
    pixels = next;
  }
  unsigned char after[2] = {group[12], group[13]};
  StoreGroup(group, GreyOfGroup(pixels));
  group[12] = after[0];
  group[13] = after[1];
  DimRowPlain(group + 12, width - x - 4, 3);
}
#endif

// How DimRows walks a row: the processor's choice (DimBackdrop), which tests can override to run
// either kernel on the same machine. Where the compiler has no SSE2 kernel, DimSse2 runs the plain.
enum DimKernel { DimPlain, DimSse2 };

// Every row of an image, `stride` bytes apart from `top` (negative for a bottom-up DIB).
inline void DimRows(unsigned char* top, int width, int height, ptrdiff_t stride, int bytesPerPixel,
                    [[maybe_unused]] DimKernel kernel) {
  for (int y = 0; y < height; y++) {
    unsigned char* row = top + (ptrdiff_t)y * stride;
#ifdef ORDALIX_HAVE_SSE2_DIM
    if (kernel == DimSse2 && bytesPerPixel == 3) {
      DimRowSse2(row, width);
      continue;
    }
#endif
    DimRowPlain(row, width, bytesPerPixel);
  }
}
