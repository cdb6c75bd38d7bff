// COLORREF arithmetic, free of Windows headers: red + green * 256 + blue * 65536.
#pragma once
#include <stdint.h>

inline unsigned TkRed(uint32_t colour) { return colour & 0xFF; }
inline unsigned TkGreen(uint32_t colour) { return (colour >> 8) & 0xFF; }
inline unsigned TkBlue(uint32_t colour) { return (colour >> 16) & 0xFF; }
inline uint32_t TkComposeColour(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
