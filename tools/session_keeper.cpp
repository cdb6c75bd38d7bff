// Holds Wine's desktop open for a whole test run. When the last program on it ends, wineserver
// closes the desktop a second later and Wine's desktop process (explorer.exe) exits; it inherited
// the output pipe of the test that started it, so CTest waited that second for every test that
// showed a window. Started in the background by start_wine_session, ended by wineserver -k.
// Given a file name, it creates that file once the desktop is up: until then a test program
// started by CTest could be the one that starts the desktop process, which would then hold that
// test's output pipe open for as long as the keeper runs.
#include <windows.h>

#include <string>

#include "helper/command_line.h"
#include "toolkit/handle.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  GetDesktopWindow();  // connects to the desktop, starting the desktop process
  const char* cursor = commandLine;
  CommandToken name;
  if (cursor && NextCommandToken(&cursor, &name)) {  // a name with spaces comes in quotes
    std::string file(name.text, name.length);
    TkFileHandle ready(
        CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  Sleep(INFINITE);
  return 0;
}
