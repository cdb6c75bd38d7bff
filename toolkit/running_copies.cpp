// The first copy of a program in a session holds a name; later copies read who holds it, make
// sure that it is a running copy of the same program, and hand over to its window. A name that
// anything else holds must never stop a start: it is only believed when it names a live copy.
#include <windows.h>
#include <sddl.h>

#include <utility>
#include <vector>

#include "toolkit/handle.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

// The section's one number, the holder's process id.
volatile DWORD* HeldId(const TkView& view) { return static_cast<volatile DWORD*>(view.Get()); }

// Closed by TkReleaseProgramName, else by the system when the process ends; the name is then
// free again.
TkHandle heldName;

// A first copy that has made the name but not yet written its id shows 0 for a moment.
const int holderWaitSteps = 100;
const DWORD holderWaitStepMs = 10;

DWORD ReadHolder(HANDLE section) {
  TkView view(MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(DWORD)));
  if (!view.Get()) return 0;
  // Another program's section may be reserved and never committed: reading it would fault.
  MEMORY_BASIC_INFORMATION memory = {};
  if (VirtualQuery(view.Get(), &memory, sizeof(memory)) != sizeof(memory) ||
      memory.State != MEM_COMMIT)
    return 0;
  for (int step = 0; step < holderWaitSteps; step++) {
    if (DWORD holder = *HeldId(view)) return holder;
    Sleep(holderWaitStepMs);
  }
  return 0;
}

// Two names of one file (a short name, another spelling, a hard link) are the same file.
bool SameFile(const wchar_t* one, const wchar_t* other) {
  if (lstrcmpiW(one, other) == 0) return true;
  BY_HANDLE_FILE_INFORMATION info[2] = {};
  const wchar_t* paths[2] = {one, other};
  for (int i = 0; i < 2; i++) {
    TkFileHandle file(CreateFileW(paths[i], 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.Get(), &info[i]))
      return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

// Top-level windows come in z-order, so the first visible, enabled one of the process is the
// window the user works with: a box in front of a disabled window, or the window itself.
BOOL CALLBACK FindFrontWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

DWORD TkClaimProgramName(const char* name) {
  std::wstring wideName = TkWideText(name);
  // Everyone in the session may read who holds the name, whatever the holder's rights: a plain
  // start must be able to see an elevated one, whose default security would shut it out.
  TkLocalMemory security;
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, FALSE};
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;WD)", SDDL_REVISION_1, security.Out(), nullptr))
    attributes.lpSecurityDescriptor = security.Get();

  TkHandle section(CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                      sizeof(DWORD), wideName.c_str()));
  DWORD error = GetLastError();
  if (section.Get() && error != ERROR_ALREADY_EXISTS) {
    TkView view(MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
    if (view.Get()) *HeldId(view) = GetCurrentProcessId();
    heldName = std::move(section);
    return 0;
  }
  if (section.Get()) return ReadHolder(section.Get());
  // An object of another kind holds the name (ERROR_INVALID_HANDLE), or a section that this
  // process may read but not write, as an elevated holder's is.
  if (error != ERROR_ACCESS_DENIED) return 0;
  TkHandle readable(OpenFileMappingW(FILE_MAP_READ, FALSE, wideName.c_str()));
  return readable.Get() ? ReadHolder(readable.Get()) : 0;
}

bool TkIsRunningCopy(DWORD processId) {
  if (!processId || processId == GetCurrentProcessId()) return false;
  // Another session's process only when the system says so: where it will not tell (the
  // documented right is one that a plain process lacks on an elevated one), the name itself
  // lives in this session's namespace.
  DWORD ourSession = 0, theirSession = 0;
  if (ProcessIdToSessionId(GetCurrentProcessId(), &ourSession) &&
      ProcessIdToSessionId(processId, &theirSession) && ourSession != theirSession)
    return false;
  std::wstring ownPath = TkProgramPath();
  if (ownPath.empty()) return false;
  // Any program can be named Ordalix.exe: only our own file counts. The limited right is one that
  // a plain process has on an elevated one of the same user, so an elevated copy is seen too; a
  // process that will not tell its image is not taken for ours.
  TkHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process.Get()) return false;
  std::vector<wchar_t> theirPath(32768);
  DWORD theirLength = DWORD(theirPath.size());
  if (!QueryFullProcessImageNameW(process.Get(), 0, theirPath.data(), &theirLength)) return false;
  return SameFile(ownPath.c_str(), theirPath.data());
}

void TkBringProgramToFront(DWORD processId) {
  WindowSearch search = {processId, 0};
  EnumWindows(FindFrontWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;  // no window yet, or none that takes input
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}

void TkReleaseProgramName() { heldName.Reset(); }
