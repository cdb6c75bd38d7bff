// The program's texts are Windows-1252 bytes; the system gets them as UTF-16, converted from 1252
// explicitly. Handed to the ANSI functions they would be read in the system's ANSI code page:
// under 1251 "r\xE4umt" reads with a Cyrillic letter, under 932 an umlaut and the letter after it
// become one Japanese character, and with Windows' UTF-8 option every umlaut breaks.
#include "toolkit/toolkit.h"

std::wstring TkWideText(const char* text) {
  if (!text || !*text) return std::wstring();
  int length = MultiByteToWideChar(1252, 0, text, -1, 0, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(1252, 0, text, -1, &wide[0], length);
  wide.resize(length - 1);  // the terminating zero
  return wide;
}
