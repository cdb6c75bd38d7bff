#include "toolkit/toolkit.h"
HWND TkImageGadget(int, int, int, int, int, HBITMAP) { return 0; }
HWND TkTextGadget(int, int, int, int, int, const char*) { return 0; }
HWND TkProgressBarGadget(int, int, int, int, int, int, int, unsigned) { return 0; }
HWND TkButtonGadget(int, int, int, int, int, const char*) { return 0; }
HWND TkGadgetHandle(int) { return 0; }
void TkFreeGadget(int) {}
