// A Vesk.exe that crashes at once: it writes through a null pointer. Its filter for unhandled
// exceptions lets the process end with the access violation's code, as Windows does for a
// program with SEM_NOGPFAULTERRORBOX. Under Wine 8 the error mode alone does not keep Wine
// from starting its debugger, which holds the crashed process open; the filter does.
#include <windows.h>

static LONG WINAPI EndAtOnce(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndAtOnce);
  *(volatile int*)nullptr = 1;
  return 0;
}
