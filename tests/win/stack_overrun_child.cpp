// stack_overrun_child.exe HOW: fills a guarded 8-byte buffer, HOW being "within" (8 bytes, then
// it ends with 0) or "past" (64 bytes, past its end: the stack guard should end it at once with
// STATUS_STACK_BUFFER_OVERRUN). A guard that let it run on would meet a fault on the way out,
// which ends it with that fault's code; any other word ends it with 2.
#include <windows.h>

#include "tests/support/end_on_fault.h"

// Writes `count` bytes into an 8-byte buffer, past its end when count is larger.
__attribute__((noinline)) static int FillBuffer(size_t count) {
  char buffer[8];
  volatile char* bytes = buffer;
  for (size_t i = 0; i < count; i++) bytes[i] = 'x';
  return bytes[0];
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR how, int) {
  EndAtOnceOnAFault();
  size_t count = lstrcmpA(how, "within") == 0 ? 8 : lstrcmpA(how, "past") == 0 ? 64 : 0;
  if (!count) return 2;
  return FillBuffer(count) == 'x' ? 0 : 1;
}
