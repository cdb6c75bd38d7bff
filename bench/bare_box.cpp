// The floor for start-up: a program that does nothing but show a Yes/No message box with a Help
// button, built with the same flags as Ordalix.exe. whole_run_bench times both from process start
// to the box being on the screen.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  MessageBoxA(nullptr, "Start?", "bare box", MB_YESNO | MB_ICONINFORMATION | MB_HELP);
  return 0;
}
