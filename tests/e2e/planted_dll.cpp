// A DLL that leaves a trace when it is loaded: a file "<its own path>.loaded". Copied beside the
// programs as msimg32.dll, uxtheme.dll and dwmapi.dll, the names a planted DLL would take.
#include <windows.h>

#include "toolkit/handle.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH + 8];
  DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcatW(path, L".loaded");
  TkFileHandle trace(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  return TRUE;
}
