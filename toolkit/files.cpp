#include <string>

#include "toolkit/toolkit.h"

// The folder of the running program, with a trailing backslash; empty when it cannot be had.
// GetModuleFileNameW truncates silently, so the buffer grows until the name fits.
static std::wstring ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
    if (length == 0) return std::wstring();
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    if (name.size() >= 32768) return std::wstring();
    name.resize(name.size() * 2);
  }
  size_t slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  name.resize(slash + 1);
  return name;
}

// An empty path when the full name does not fit: a cut-off name could name another file.
void TkPathNextToProgram(const char* relativeName, wchar_t* path, size_t pathChars) {
  if (pathChars == 0) return;
  path[0] = 0;
  std::wstring full = ProgramFolder();
  if (full.empty()) return;
  int nameChars = MultiByteToWideChar(CP_ACP, 0, relativeName, -1, nullptr, 0);
  if (nameChars <= 0) return;
  std::wstring name(nameChars, L'\0');
  MultiByteToWideChar(CP_ACP, 0, relativeName, -1, &name[0], nameChars);
  name.resize(nameChars - 1);
  full += name;
  if (full.size() + 1 > pathChars) return;
  full.copy(path, full.size());
  path[full.size()] = 0;
}

int64_t TkFileSize(const char* relativeName) {
  wchar_t path[TkPathChars];
  TkPathNextToProgram(relativeName, path, TkPathChars);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!path[0] || !GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                              data.nFileSizeLow);
}
