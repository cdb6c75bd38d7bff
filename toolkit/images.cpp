#include "toolkit/internal.h"
#include "toolkit/toolkit.h"
HBITMAP TkLoadImage(int, const char*) { return 0; }
HBITMAP TkCreateImage(int, int, int) { return 0; }
void TkFreeImage(int) {}
HBITMAP TkImageHandle(int) { return 0; }
int TkImageWidth(int) { return 0; }
int TkImageHeight(int) { return 0; }
void TkShutDownImages() {}
