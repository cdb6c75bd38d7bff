// The backdrop's dimming, free of Windows headers: a dark neutral grey of three tenths of the
// mean of the three channels, rounded down (0 to 76).
#pragma once
#include <stdint.h>

#include "toolkit/colour.h"

inline unsigned DimmedGrey(unsigned red, unsigned green, unsigned blue) {
  return (red + green + blue) / 10;
}

inline uint32_t DimmedColour(uint32_t colour) {
  unsigned grey = DimmedGrey(TkRed(colour), TkGreen(colour), TkBlue(colour));
  return TkComposeColour(grey, grey, grey);
}
