// Holds Wine's desktop open for a whole test run. When the last program on it ends, wineserver
// closes the desktop a second later and Wine's desktop process (explorer.exe) exits; it inherited
// the output pipe of the test that started it, so CTest waited that second for every test that
// showed a window. Started in the background by start_wine_session, ended by wineserver -k.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  GetDesktopWindow();  // connects to the desktop, starting the desktop process
  Sleep(INFINITE);
  return 0;
}
