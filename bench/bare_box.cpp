// The floor for start-up: a program that does nothing but show a Yes/No message box with a Help
// button, built with the same flags as Ordalix.exe. whole_run_bench times both from process start
// to the box being on the screen. Built once more with Ordalix's caption and question: a longer
// text takes the box itself longer to lay out and draw, whoever shows it.
#include <windows.h>

#ifdef BARE_BOX_ORDALIX_TEXTS
#include <string>

#include "frontend/texts.h"
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef BARE_BOX_ORDALIX_TEXTS
  std::string caption = WindowTitle(productName, productVersion);
  MessageBoxA(nullptr, confirmationText, caption.c_str(), MB_YESNO | MB_ICONINFORMATION | MB_HELP);
#else
  MessageBoxA(nullptr, "Start?", "bare box", MB_YESNO | MB_ICONINFORMATION | MB_HELP);
#endif
  return 0;
}
