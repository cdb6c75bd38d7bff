// Straight to premultiplied alpha, as GdiAlphaBlend with AC_SRC_ALPHA wants it. Platform-free.
#pragma once
#include <stddef.h>
#include <stdint.h>

inline uint8_t PremultipliedChannel(uint8_t channel, uint8_t alpha) {
  return static_cast<uint8_t>((channel * alpha + 127) / 255);
}

// Pixels of four bytes: blue, green, red, alpha.
inline void PremultiplyPixels(uint8_t* bgra, size_t pixelCount) {
  for (size_t i = 0; i < pixelCount; i++, bgra += 4) {
    bgra[0] = PremultipliedChannel(bgra[0], bgra[3]);
    bgra[1] = PremultipliedChannel(bgra[1], bgra[3]);
    bgra[2] = PremultipliedChannel(bgra[2], bgra[3]);
  }
}
