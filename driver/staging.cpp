// Staging: fresh copies of the program folder in the driver's work folder, and the file and text
// handling that goes with them.
#include "driver/internal.h"
#include "frontend/helper_file.h"
#include "toolkit/handle.h"

namespace driver_internal {

// An absolute Unix path gets drive Z:, which Wine by default maps to the root: "/tmp/a" becomes
// "Z:\tmp\a". Other paths only have their slashes turned.
std::wstring WindowsPath(const std::wstring& path) {
  std::wstring result;
  if (!path.empty() && path[0] == L'/') result = L"Z:";
  for (wchar_t c : path) result += (c == L'/') ? L'\\' : c;
  return result;
}
std::wstring WindowsPath(const char* path) { return WindowsPath(Widen(path)); }

std::wstring WorkDir() { return WindowsPath(ORDALIX_E2E_WORK_DIR); }

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path must be
  // ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the parents first, by recursion, and reports nothing; a caller that must know asks
// IsDirectory afterwards, as CopyTree does.
void MakeDirectories(const std::wstring& path) {
  if (path.empty() || IsDirectory(path)) return;
  size_t slash = path.find_last_of(L'\\');
  // A backslash at index 2 or before belongs to the drive: "Z:\a\b" recurses to "Z:\a", where the
  // recursion ends, so "Z:" itself is never created.
  if (slash != std::wstring::npos && slash > 2) MakeDirectories(path.substr(0, slash));
  CreateDirectoryW(path.c_str(), nullptr);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace driver_internal

using namespace driver_internal;

namespace {

// Copies the whole tree and goes on after a failure: the copy stands left of "&& ok", so it runs
// even when ok is already false, and one failure makes the result false.
bool CopyTree(const std::wstring& from, const std::wstring& to) {
  MakeDirectories(to);
  bool ok = IsDirectory(to);
  ForEachEntry(from, [&](const std::wstring& path, bool directory) {
    // The entry's path must begin with from; what follows that prefix is put behind to.
    std::wstring target = to + path.substr(from.size());
    ok =
        (directory ? CopyTree(path, target) : CopyFileW(path.c_str(), target.c_str(), FALSE)) && ok;
  });
  return ok;
}

}  // namespace

// Whatever an earlier call left under this name is deleted, so two folders needed at the same time
// must have different names.
std::wstring EmptyFolder(const wchar_t* name) {
  std::wstring folder = WorkDir() + L"\\" + name;
  RemovePath(folder);
  MakeDirectories(folder);
  return folder;
}

// Stages the banners' folder, the helper and the program, each copy tried whatever became of the
// one before. The test build differs in its source folder and in the name of its program.
std::wstring StageFolder(const wchar_t* name, bool testBuild) {
  std::wstring folder = EmptyFolder(name);
  std::wstring from = WindowsPath(testBuild ? ORDALIX_TEST_STAGE_DIR : ORDALIX_STAGE_DIR);
  bool ok = CopyTree(from + L"\\Grafiken", folder + L"\\Grafiken");
  ok = CopyFileW((from + L"\\" + helperFileWide).c_str(), (folder + L"\\" + helperFileWide).c_str(),
                 FALSE) &&
       ok;
  ok = CopyFileW(AppExePath(from, testBuild).c_str(), AppExePath(folder, testBuild).c_str(),
                 FALSE) &&
       ok;
  // Else a test would see the program's own complaint about a missing file and blame it.
  if (!ok) DriverFailure("could not stage the program folder into " + Narrow(folder));
  return folder;
}

std::wstring BuildTreePath(const char* path) { return WindowsPath(path); }
std::wstring BuildTreePath(const std::wstring& path) { return WindowsPath(path); }

// Each byte becomes the character of the same number, which is Latin-1 and not code page 1252:
// byte 0x80 gives U+0080, not the euro sign. The loop variable is unsigned because a signed 0xE4
// would widen to 0xFFE4.
std::wstring Widen(const std::string& text) {
  std::wstring result;
  for (unsigned char c : text) result += (wchar_t)c;
  return result;
}

// Undoes Widen for characters below 256; any other becomes a question mark, so such a path can be
// shown in a message but not used to open the file.
std::string Narrow(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result += c < 256 ? (char)c : '?';
  return result;
}

// Puts another program in the helper's place, under the helper's name, overwriting the one
// StageFolder copied.
bool UseHelper(const std::wstring& folder, const char* program) {
  if (CopyFileW(WindowsPath(program).c_str(), (folder + L"\\" + helperFileWide).c_str(), FALSE))
    return true;
  DriverFailure("could not copy " + std::string(program) + " into " + Narrow(folder));
  return false;
}

std::wstring AppExePath(const std::wstring& folder, bool testBuild) {
  return folder + L"\\" + (testBuild ? testProgram : productProgram);
}

// True when nothing is left at the path, so a path that was never there counts as removed.
bool RemovePath(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // DeleteFileW refuses a read-only file, so the attribute goes first.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // RemoveDirectoryW takes only an empty folder, so the entries go first. Their results are not
    // looked at: an entry that stays keeps the folder in place, and the last line then returns
    // false.
    ForEachEntry(path, [](const std::wstring& entry, bool) { RemovePath(entry); });
    RemoveDirectoryW(path.c_str());
  } else if (!DeleteFileW(path.c_str())) {
    // A program that has just ended may hold its exe a moment longer.
    PollUntil(1000, [&] { return DeleteFileW(path.c_str()) != FALSE; });
  }
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  TkFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // With no bytes there is nothing to write: written stays 0, equals the size, and the new empty
  // file counts as success.
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  file.Reset();  // closed before the caller uses the file
  return ok && written == bytes.size();
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  // Shared for writing too: a program may append to the file (the test build's report) while it
  // is read, and its line would otherwise be lost to a sharing violation.
  TkFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.append(buffer, got);
  return bytes;
}
