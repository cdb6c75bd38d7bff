// A Vesk.exe that crashes at once: it writes through a null pointer and ends with the access
// violation's code.
#include <windows.h>

#include "tests/support/end_on_fault.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  EndAtOnceOnAFault();
  *(volatile int*)nullptr = 1;
  return 0;
}
