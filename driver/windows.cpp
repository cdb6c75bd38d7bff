// Windows: the top-level windows of a process and the controls in them, found and read from
// outside.
#include <algorithm>

#include "driver/internal.h"

using namespace driver_internal;

namespace {
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

// Called by EnumWindows for each top-level window; returning TRUE keeps the enumeration going to
// the end. Hidden windows are left out, so the searches below do not find them.
BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  WindowSearch* search = (WindowSearch*)context;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindow, (LPARAM)&search);
  return search.found;
}

// Looks every 5 ms and remembers a sighting, so a window that has closed again still counts. It
// does not return at the sighting but waits for the end of the process or the time-out.
bool ShowsAWindowBeforeItEnds(AppProcess& app, DWORD timeoutMs) {
  bool shown = false;
  WatchUntilExit(
      app.process, timeoutMs, [&] { shown = shown || !TopLevelWindows(app.pid).empty(); }, 5);
  return shown;
}

HWND OwnerOf(HWND window) { return GetWindow(window, GW_OWNER); }

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// A null className accepts any class, and a null other excludes no window. Pass a box already
// known as other to wait for a second one.
HWND WaitForWindow(DWORD pid, const char* className, DWORD timeoutMs, HWND other) {
  return PollUntil(timeoutMs, [&]() -> HWND {
    for (HWND window : TopLevelWindows(pid))
      if (window != other && (!className || ClassOf(window) == className)) return window;
    return nullptr;
  });
}

RunWindows FindRunWindows(DWORD pid) {
  RunWindows found;
  // Class "#32770" is that of the system's dialogs, message boxes included, and is passed over. Of
  // the rest, a window with an owner is the dialog and one without is the backdrop; if several
  // match, the last one enumerated stays.
  for (HWND window : TopLevelWindows(pid))
    if (ClassOf(window) != "#32770") (OwnerOf(window) ? found.dialog : found.backdrop) = window;
  return found;
}

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs, HWND other) {
  return WaitForWindow(pid, "#32770", timeoutMs, other);
}

std::vector<HWND> MessageBoxesCaptioned(DWORD pid, const std::string& caption) {
  std::vector<HWND> boxes;
  for (HWND window : TopLevelWindows(pid))
    if (ClassOf(window) == "#32770" && TextOf(window) == caption) boxes.push_back(window);
  return boxes;
}

HWND WaitForMessageBoxCaptioned(DWORD pid, const std::string& caption, DWORD timeoutMs) {
  return PollUntil(timeoutMs, [&]() -> HWND {
    std::vector<HWND> boxes = MessageBoxesCaptioned(pid, caption);
    return boxes.empty() ? nullptr : boxes[0];
  });
}

int CountMessageBoxes(DWORD pid) {
  int count = 0;
  for (HWND window : TopLevelWindows(pid)) count += ClassOf(window) == "#32770";
  return count;
}

// A window that is only hidden counts as gone too.
bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  return PollUntil(timeoutMs, [&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

bool WaitForForeground(HWND window, DWORD timeoutMs) {
  return PollUntil(timeoutMs, [&] { return GetForegroundWindow() == window; });
}

// Sends the messages itself because GetWindowText does not fetch a control's text from another
// process. Each message has a time limit of two seconds, so a hung program gives an empty text and
// does not hang the caller.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return "";
  // One character more, since the size given to WM_GETTEXT includes the terminating null.
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, wide.size(), (LPARAM)&wide[0], SMTO_ABORTIFHUNG, 2000,
                      &copied);
  // The text may change between the two messages, so the shorter of the two lengths counts.
  wide.resize(std::min<size_t>(copied, length));
  if (wide.empty()) return "";
  // Code page 1252 explicitly, not the prefix's ANSI code page: a wrong conversion in the program
  // must show here as a wrong byte, and no letter of another script is read as a near 1252 one.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  // The first call only measures, the second fills the string. The length is passed explicitly, so
  // no terminating null is counted.
  int size =
      WideCharToMultiByte(1252, flags, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
  std::string text(size, '\0');
  WideCharToMultiByte(1252, flags, wide.data(), (int)wide.size(), &text[0], size, nullptr, nullptr);
  return text;
}

// Lists direct children only, not the children of those.
std::vector<ControlInfo> ChildControls(HWND parent) {
  std::vector<ControlInfo> controls;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ControlInfo info;
    info.hwnd = child;
    info.className = ClassOf(child);
    info.id = GetDlgCtrlID(child);
    info.text = TextOf(child);
    info.style = GetWindowLongW(child, GWL_STYLE);
    info.exStyle = GetWindowLongW(child, GWL_EXSTYLE);
    GetWindowRect(child, &info.rect);
    // GetWindowRect gives screen coordinates; the rectangle's two corners are converted to the
    // parent's client area.
    MapWindowPoints(nullptr, parent, (POINT*)&info.rect, 2);
    controls.push_back(info);
  }
  return controls;
}

// The pointer leads into the caller's vector and is valid only while that vector lives unchanged.
// Of several controls with the same id, the first is returned.
const ControlInfo* ControlWithId(const std::vector<ControlInfo>& controls, int id) {
  for (const ControlInfo& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}
