// How long an end-to-end test waits for one step of the program: a window, a box, an exit. A
// bound that only catches a hang, long enough for a loaded machine; nothing is timed by it.
#pragma once
#include <windows.h>

const DWORD stepTimeoutMs = 10000;
