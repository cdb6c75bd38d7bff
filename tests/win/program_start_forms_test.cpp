// The forms of a program's path that TkRunProgram hands to CreateProcessW, in their order, seen at
// the call itself: this test program's own import of kernel32's CreateProcessW, through which the
// statically linked toolkit starts programs, is pointed at a recorder for the test's length.
// Under Wine a path of 260 characters or more starts in no form, so the tries are what can be
// seen; the recorder refuses each, so that every form is tried.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "toolkit/toolkit.h"

namespace {

struct Try {
  std::wstring application, commandLine;
};
std::vector<Try> tries;

BOOL WINAPI RefusingCreateProcessW(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                                   LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR,
                                   LPSTARTUPINFOW, LPPROCESS_INFORMATION) {
  tries.push_back({application ? application : L"", commandLine ? commandLine : L""});
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}

// This program's import address table entry of kernel32's CreateProcessW, found by name.
DWORD* CreateProcessImport() {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return nullptr;
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name; dll++) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "kernel32.dll") != 0) continue;
    if (!dll->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + dll->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + dll->FirstThunk);
    for (; names->u1.AddressOfData; names++, slots++) {
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), "CreateProcessW") == 0)
        return &slots->u1.Function;
    }
  }
  return nullptr;
}

// Points the import at the recorder while it lives.
class RecordedStarts {
 public:
  RecordedStarts() : slot_(CreateProcessImport()) {
    tries.clear();
    if (slot_) saved_ = Swap(reinterpret_cast<DWORD>(RefusingCreateProcessW));
  }
  ~RecordedStarts() {
    if (slot_) Swap(saved_);
  }
  explicit operator bool() const { return slot_ != nullptr; }

 private:
  DWORD Swap(DWORD to) {
    DWORD protection;
    VirtualProtect(slot_, sizeof(*slot_), PAGE_READWRITE, &protection);
    DWORD was = *slot_;
    *slot_ = to;
    VirtualProtect(slot_, sizeof(*slot_), protection, &protection);
    return was;
  }
  DWORD* slot_;
  DWORD saved_ = 0;
};

// folder\...\Vesk.exe of exactly `length` characters, made in parts of 60 or fewer through the
// \\?\ form; empty when it cannot be made.
std::wstring ProgramOfLength(const std::wstring& folder, size_t length) {
  const std::wstring name = L"\\Vesk.exe";
  std::wstring path = folder;
  while (path.size() + name.size() < length) {
    size_t part = length - path.size() - name.size() - 1;
    path += L"\\" + std::wstring(part < 60 ? part : 60, wchar_t(L'a' + path.size() % 26));
    if (!CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      return L"";
  }
  path += name;
  return path.size() == length && WriteBytes(L"\\\\?\\" + path, "MZ") ? path : L"";
}

// What Windows gives as the short (8.3) form of a path; empty where it gives none.
std::wstring ShortFormOf(const std::wstring& path) {
  wchar_t shortPath[1024];
  DWORD length = GetShortPathNameW((L"\\\\?\\" + path).c_str(), shortPath, 1024);
  if (length <= 4 || length >= 1024) return L"";
  return std::wstring(shortPath + 4, length - 4);
}

}  // namespace

// Below MAX_PATH the path goes to CreateProcessW as it is, given plainly or in its \\?\ form; from
// 260 characters on first in its short form where Windows gives one shorter than MAX_PATH, then
// in its \\?\ form, and never plainly. Each try gets the command line as it was given.
TEST(ProgramStart, HandsCreateProcessEachFormOfThePathInTurn) {
  const char commandLine[] = "\"Vesk.exe\" /128";
  const std::wstring wideLine = L"\"Vesk.exe\" /128";
  std::wstring folder = EmptyFolder(L"start_forms");
  for (size_t length : {size_t(MAX_PATH - 1), size_t(MAX_PATH), size_t(300)}) {
    SCOPED_TRACE(std::to_string(length) + " characters");
    std::wstring program = ProgramOfLength(folder, length);
    ASSERT_FALSE(program.empty()) << "cannot make the program's folder";
    std::vector<std::wstring> expected;
    if (length < MAX_PATH) {
      expected = {program};
    } else {
      std::wstring shortForm = ShortFormOf(program);
      if (!shortForm.empty() && shortForm.size() < MAX_PATH) expected.push_back(shortForm);
      expected.push_back(L"\\\\?\\" + program);
    }
    for (const std::wstring& given : {program, L"\\\\?\\" + program}) {
      RecordedStarts starts;
      ASSERT_TRUE(starts) << "no import of kernel32's CreateProcessW in this program";
      EXPECT_EQ(TkRunProgram(given.c_str(), commandLine), nullptr);
      std::vector<std::wstring> applications;
      for (const Try& t : tries) {
        applications.push_back(t.application);
        EXPECT_EQ(t.commandLine, wideLine);
      }
      EXPECT_EQ(applications, expected)
          << "a start must try the plain path below MAX_PATH, and from there the short (8.3) form "
             "where it is shorter, then the \\\\?\\ form, never the plain long path ("
          << Narrow(given) << ")";
    }
  }
}
