#include "toolkit/toolkit.h"
int TkMessageBox(const char* caption, const char* text, unsigned style) {
  return MessageBoxA(0, text, caption, style);
}
