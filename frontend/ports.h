// The front end's ports: the three calls through which a run meets the machine. The front end's
// library (frontend) calls them and defines none of them; every program that links it links one
// provider of the ports it uses, on purpose:
// - Ordalix.exe, and the programs that run the front end as it ships (win_tests, startup_phases,
//   the end-to-end tests' ordalix_widest_contact), link the product's (frontend_ports:
//   frontend/product_ports.cpp).
// - OrdalixTest.exe links the test build's (testbuild/ports.cpp): the product's calls with the
//   figures, reports and delays that its ORDALIX_TEST_* variables ask for
//   (testbuild/test_environment.h).
// - The worker's tests and bench (tests/win/worker_test.cpp, bench/worker_bench.cpp) define
//   QueryMemory and StartHelper themselves: memory of their choice, and stand-ins for the helper.
// A program without a provider of a port it uses does not link (an undefined reference); one
// with two does not either (a multiple definition). No product source knows about the tests.
// The texts (frontend/texts.cpp) are such a seam too: the programs that need them link
// frontend_texts, with the configured contact line, on purpose; the contact line's tests
// (contact_setting_test, ordalix_widest_contact) link their own texts.cpp with another line.
// The other providers build on what the product's port does (ReadMemoryStatus, StartVesk,
// ReadDisplay, declared here with them), so that they add to it without writing it again.
#pragma once
#include <windows.h>

#include "frontend/dialog_scale.h"  // ScreenArea

// Every read of the memory status: the start-up check, the two snapshots, the worker's plan.
MEMORYSTATUSEX QueryMemory();
MEMORYSTATUSEX ReadMemoryStatus();  // the system's, which the product's QueryMemory gives

// Starts one helper with that parameter ("/128", "/256", "/512"); 0 when it cannot be started.
HANDLE StartHelper(const char* parameter);
// What the product's StartHelper does: StartHelperProgram with the Vesk.exe next to this program.
HANDLE StartVesk(const char* parameter);

// The one read of the display the dialog is laid out for: the primary monitor's DPI, its screen,
// on which the dialog is centred, and its work area.
struct DisplayRoom {
  int dpi;
  ScreenArea screen, workArea;
};
DisplayRoom QueryDisplay();
DisplayRoom ReadDisplay();  // the system's figures, which the product's QueryDisplay gives
