#include "toolkit/internal.h"
#include "toolkit/toolkit.h"
HWND TkOpenWindow(int, int, int, int, int, const char*, unsigned, HWND) { return 0; }
HWND TkWindowHandle(int) { return 0; }
void TkSetAlwaysOnTop(int, bool) {}
void TkDisableWindow(int) {}
void TkResizeWindow(int, int, int, int, int) {}
void TkCloseWindow(int) {}
void TkShutDownWindows() {}
