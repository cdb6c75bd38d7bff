#include <string>

#include "toolkit/internal.h"
#include "toolkit/program_paths.h"
#include "toolkit/toolkit.h"

// GetModuleFileNameW truncates silently, so the buffer grows until the name fits.
std::wstring TkProgramPath() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
    if (length == 0) return std::wstring();
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    if (name.size() >= 32768) return std::wstring();  // the longest path Windows has
    name.resize(name.size() * 2);
  }
}

// The folder of the running program, with a trailing backslash; empty when it cannot be had.
static std::wstring ProgramFolder() {
  std::wstring name = TkProgramPath();
  size_t slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::wstring();
  name.resize(slash + 1);
  return name;
}

std::wstring TkPathNextToProgram(const char* relativeName) {
  std::wstring folder = ProgramFolder();
  if (folder.empty()) return folder;
  std::wstring path = folder + TkWideText(relativeName);
  return path.size() < MAX_PATH ? path : program_paths::ExtendedForm(path);
}

int64_t TkFileSize(const char* relativeName) {
  std::wstring path = TkPathNextToProgram(relativeName);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                              data.nFileSizeLow);
}
