// The end of a run as the user meets it: the result box, OK, and the program's end.
#pragma once
#include <windows.h>

#include "driver/driver.h"
#include "tests/support/step_timeout.h"

// Waits up to timeoutMs for the program's box other than `other` (its last: the result), expects
// it to be the only box shown, presses its OK and expects the program to end with exit code 0.
// What the box showed; all of it empty, with a test failure, when no box came.
MessageBoxInfo ExpectResultThenOk(AppProcess& app, DWORD timeoutMs = 3 * stepTimeoutMs,
                                  HWND other = nullptr);
