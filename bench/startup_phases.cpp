// Where Ordalix.exe's time before its question goes: the steps of its main sequence up to the
// confirmation box, each timed, in a program built like it (same objects, icon and manifest) and
// staged in its folder. Prints one line of milliseconds to its standard output and ends where
// Ordalix shows the box:
//   loader    process creation to WinMain (the imported DLLs, the C runtime)
//   dlls      TkLoadDllsFromSystemOnly (uxtheme, dwmapi, msimg32 from the system folder)
//   controls  the rest of TkSetUp (comctl32 from WinSxS, InitCommonControlsEx)
//   checks    the one-instance lock, CheckHelperFile, CheckMemory
//   banners   LoadBanners (four PNG decodes into DIB sections)
#include <windows.h>
#include <stdio.h>

#include "bench/figures.h"
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  double entered = SystemNowMs(), start = NowMs();
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  double loader = entered - FileTimeMs(created);
  TkLoadDllsFromSystemOnly(TkKernelDllSearchCalls());
  double dlls = NowMs();
  TkSetUp();
  double controls = NowMs();
  HandOverToRunningInstance();
  CheckHelperFile();
  CheckMemory();
  double checks = NowMs();
  LoadBanners();
  double banners = NowMs();
  char line[160];
  int length = snprintf(line, sizeof(line), "%.2f %.2f %.2f %.2f %.2f\n", loader, dlls - start,
                        controls - dlls, checks - controls, banners - checks);
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)length, &written, nullptr);
  ExitProcess(0);
}
