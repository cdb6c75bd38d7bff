#include "toolkit/toolkit.h"
bool TkStartDrawing(int) { return false; }
COLORREF TkReadPixel(int, int) { return 0; }
void TkWritePixel(int, int, COLORREF) {}
void TkStopDrawing() {}
