// Loads the DLL named on its command line by name, with the default search, and ends: shows that
// a planted DLL beside a program is found and run where nothing limits the search.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  if (GetModuleHandleA(commandLine)) return 2;
  return LoadLibraryA(commandLine) ? 0 : 1;
}
