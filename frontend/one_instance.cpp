// One Ordalix per session. A second start hands over to the running one: it brings that one's
// window to the front and ends, showing nothing and touching no file.
#include "frontend/ordalix.h"

namespace {

// A small section in the paging file that lives as long as a process holds it open: its name is
// the lock, its one value the process id of the Ordalix that made it. The session's own
// namespace ("Local\"), so that other users on the same machine run their own.
const wchar_t instanceName[] = L"Local\\Ordalix.RunningInstance";

struct WindowSearch {
  DWORD processId;
  HWND found;
};

// Top-level windows come in z-order, so the first visible, enabled one of the process is the
// window the user works with: the question, the progress dialog or a box in front of it (the
// backdrop is disabled, and so is any window that a message box stands in front of).
BOOL CALLBACK FindFrontWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != search->processId || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  search->found = window;
  return FALSE;
}

void BringToFront(DWORD processId) {
  WindowSearch search = {processId, 0};
  EnumWindows(FindFrontWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;  // the running one has no window yet, or none that takes input
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}

}  // namespace

bool HandOverToRunningInstance() {
  // Held until the process ends; the system closes it then, and the name is free again.
  HANDLE section =
      CreateFileMappingW(INVALID_HANDLE_VALUE, 0, PAGE_READWRITE, 0, sizeof(DWORD), instanceName);
  if (!section) return false;  // no lock to be had: run as if alone
  bool another = GetLastError() == ERROR_ALREADY_EXISTS;
  volatile DWORD* owner =
      static_cast<volatile DWORD*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)));
  if (!owner) return another;
  // A first start that has not yet written its id reads 0 here: then there is nothing to show.
  if (another)
    BringToFront(*owner);
  else
    *owner = GetCurrentProcessId();
  return another;
}
