// Between the toolkit's own files: the shut-down of each table.
#pragma once

void TkShutDownWindows();
void TkShutDownImages();
void TkShutDownThreads();

// The pixel memory of a numbered image (a DIB section), for drawing.cpp. Rows run top-down,
// `stride` bytes apart; a pixel is B, G, R (and a fourth byte at 32 bits per pixel). `bits` is
// the top row; the toolkit's DIBs are bottom-up, so `stride` is negative: step with a signed
// offset (ptrdiff_t(y) * stride).
// False, with everything 0, when the number holds no image.
struct TkImageBits {
  unsigned char* bits;
  int width;
  int height;
  int stride;
  int bytesPerPixel;  // 3 or 4
};
bool TkGetImageBits(int number, TkImageBits* imageBits);

// Windows and gadgets (windows.cpp, gadgets.cpp, events.cpp).
#include "toolkit/toolkit.h"

HWND TkCurrentWindow();               // the window opened last: new gadgets go into it
bool TkIsToolkitWindow(HWND hwnd);    // one of the numbered windows
void TkForgetGadgetsOf(HWND window);  // the window is being destroyed, and its gadgets with it
void TkShutDownGadgets();
// Commands of the Tab and Shift+Tab accelerators.
enum { TkCommandNextGadget = 0xFF01, TkCommandPreviousGadget = 0xFF02 };
// Events that dispatching a message produced; the next waits return them in order.
void TkQueueEvent(TkEvent kind, int gadget);
void TkClearEvents();
