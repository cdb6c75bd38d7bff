// Vesk: claims one block of memory, writes every byte of it, holds it for a second and gives it
// back, so that the system has to take physical pages from other programs. No window, no console,
// no C runtime: the entry point is ours and the only imports are kernel32 and msvcrt's memset.
#include <windows.h>
#include <string.h>

#include "helper/command_line.h"

// Every call here is a step of the helper's, in its order, watched call by call by its tests: the
// block and the heap are given back by hand, where the steps say, before ExitProcess (after which
// no destructor would run).
static void ApplyPressure(HANDLE heap, size_t bytes) {
  void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes);
  if (!block) return;  // not enough contiguous address space: touch nothing, end at once
  // The block already reads as zero, but only writing it makes the system back every page.
  memset(block, 0, bytes);
  Sleep(1000);
  HeapFree(heap, 0, block);
}

extern "C" void VeskStart() {
  HANDLE heap = HeapCreate(0, 4096, 0);
  CommandToken sizeParameter = ParameterZero(GetCommandLineA());
  size_t bytes = BlockSizeFor(sizeParameter);
  if (heap && bytes) ApplyPressure(heap, bytes);
  if (heap) HeapDestroy(heap);
  ExitProcess(0);
}
