// dll_limit_child.exe HOW NAME: limits its DLL search as HOW says, then loads NAME by name, as
// Windows' own DLLs do later in a run. Its exit code: 1 when NAME was not found, 0 when it was
// loaded; plus 2 when the DLL directory was set to "" on the way (through SetDllDirectoryW).
//   none       no limit: where a planted DLL is found at all
//   program    as the program does it (TkLoadDllsFromSystemOnly)
//   missing    as on a Windows without SetDefaultDllDirectories
//   refused    as where SetDefaultDllDirectories is there but fails
//   preload-missing  the program's own preload (TkLoadDllsFromSystemOnly), but as on a
//              Windows without SetDefaultDllDirectories
#include <windows.h>

#include <string>

#include "toolkit/toolkit.h"

static BOOL WINAPI RefusingSetDefaultDllDirectories(DWORD) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// The next word of a command line, quoted or not; moves `line` past it.
static std::wstring NextWord(const wchar_t*& line) {
  while (*line == L' ') line++;
  wchar_t end = L' ';
  if (*line == L'"') end = *line++;
  const wchar_t* start = line;
  while (*line && *line != end) line++;
  std::wstring word(start, line);
  if (*line) line++;
  return word;
}

static bool emptyDllDirectorySet;

static BOOL WINAPI WatchedSetDllDirectory(LPCWSTR directory) {
  if (directory && !directory[0]) emptyDllDirectorySet = true;
  return SetDllDirectoryW(directory);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const wchar_t* line = GetCommandLineW();
  NextWord(line);  // the program
  std::wstring howWord = NextWord(line), name = NextWord(line);
  const wchar_t* how = howWord.c_str();
  const TkDllSearchCalls missing = {nullptr, WatchedSetDllDirectory};
  if (lstrcmpW(how, L"program") == 0) {
    TkLoadDllsFromSystemOnly(TkKernelDllSearchCalls());
  } else if (lstrcmpW(how, L"missing") == 0) {
    TkLimitDllSearch(missing);
  } else if (lstrcmpW(how, L"refused") == 0) {
    TkLimitDllSearch({RefusingSetDefaultDllDirectories, WatchedSetDllDirectory});
  } else if (lstrcmpW(how, L"preload-missing") == 0) {
    TkLoadDllsFromSystemOnly(missing);
  } else if (lstrcmpW(how, L"none") != 0) {
    return 2;
  }
  return (LoadLibraryW(name.c_str()) ? 0 : 1) + (emptyDllDirectorySet ? 2 : 0);
}
