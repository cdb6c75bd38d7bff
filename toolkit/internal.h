// Between the toolkit's own files.
#pragma once
#include "toolkit/pixels.h"
#include "toolkit/toolkit.h"

// The shut-down of each table, which TkShutDown (setup.cpp) calls in its order.
void TkShutDownWindows();  // windows.cpp
void TkShutDownGadgets();  // gadgets.cpp
void TkClearEvents();      // events.cpp: the queued events
void TkShutDownImages();   // images.cpp
void TkShutDownThreads();  // threads.cpp: the thread handles
void TkShutDownScale();    // scale.cpp: the layout DPI and its font

// The running program's full path as Windows gives it (files.cpp); empty when it cannot be had.
std::wstring TkProgramPath();

// A function of a system DLL, loaded from the system folder and kept; 0 where Windows has none.
FARPROC TkSystemDllProc(const wchar_t* dll, const char* name);
HFONT TkGadgetFont();  // the GUI font at the layout DPI (scale.cpp)

// The pixel memory of a numbered image (TkImageBits, toolkit/pixels.h), for drawing.cpp.
// False, with everything 0, when the number holds no image.
bool TkGetImageBits(int number, TkImageBits* imageBits);

// Windows and gadgets (windows.cpp, gadgets.cpp, events.cpp).
HWND TkCurrentWindow();               // the window opened last: new gadgets go into it
bool TkIsToolkitWindow(HWND hwnd);    // one of the numbered windows
void TkForgetGadgetsOf(HWND window);  // the window is being destroyed, and its gadgets with it
// Commands of the Tab and Shift+Tab accelerators.
enum { TkCommandNextGadget = 0xFF01, TkCommandPreviousGadget = 0xFF02 };
// Events that dispatching a message produced; the next waits return them in order.
void TkQueueEvent(TkEvent kind, int gadget);
