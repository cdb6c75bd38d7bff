#include "toolkit/number_text.h"

std::string TkNumberToText(int64_t value) {
  // Work on the magnitude as unsigned so that INT64_MIN has a magnitude too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  if (value < 0) text += '-';
  while (n > 0) text += digits[--n];
  return text;
}
