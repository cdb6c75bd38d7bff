// Every DLL that the program or Windows' own DLLs load by name later on comes from the system
// folder, never from the program's folder: a user who runs the program from Downloads may have a
// planted uxtheme.dll or dwmapi.dll lying beside it (comctl32 and user32 load those by name when
// the first themed window or box is made). The programs import only KnownDLLs; comctl32 is
// loaded at run time (common_controls.cpp), from WinSxS as the manifest asks.
#include <windows.h>

#include "toolkit/toolkit.h"

namespace {

template <typename Function>
Function KernelCall(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// Windows' own DLLs load these by name once windows are drawn. Loaded now from the system folder
// and kept, a later load by name finds them loaded, also where the search limit does not hold:
// Windows 7 without KB2533623, and delay-loads inside Wine 8's own DLLs (its uxtheme delay-loads
// msimg32, its comctl32 uxtheme: both were taken from the program's folder).
const wchar_t* const loadedByNameLater[] = {L"uxtheme.dll", L"dwmapi.dll", L"msimg32.dll"};

// Kept for the life of the process; missing on old systems is fine.
HMODULE LoadFromSystemFolder(const wchar_t* name) {
  wchar_t path[MAX_PATH + 16];
  UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 0;
  lstrcatW(path, L"\\");
  lstrcatW(path, name);
  return LoadLibraryW(path);
}

}  // namespace

FARPROC TkSystemDllProc(const wchar_t* dll, const char* name) {
  HMODULE module = LoadFromSystemFolder(dll);
  return module ? GetProcAddress(module, name) : 0;
}

TkDllSearchCalls TkKernelDllSearchCalls() {
  return {KernelCall<TkSetDefaultDllDirectoriesCall>("SetDefaultDllDirectories"),
          KernelCall<TkSetDllDirectoryCall>("SetDllDirectoryW")};
}

void TkLimitDllSearch(const TkDllSearchCalls& calls) {
  // Windows 8 and later, and Windows 7 with KB2533623.
  if (calls.setDefaultDirectories && calls.setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
    return;
  // Windows 7 without that update: the program's folder cannot be taken out of the search there;
  // an empty DLL directory at least takes out the current directory.
  if (calls.setDirectory) calls.setDirectory(L"");
}

void TkLoadDllsFromSystemOnly(const TkDllSearchCalls& calls) {
  TkLimitDllSearch(calls);
  for (const wchar_t* name : loadedByNameLater) LoadFromSystemFolder(name);
}
