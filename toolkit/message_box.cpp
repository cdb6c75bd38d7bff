#include <vector>

#include "toolkit/common_controls.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

namespace {
struct DisableContext {
  HWND foreground;
  std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM param) {
  DisableContext* context = reinterpret_cast<DisableContext*>(param);
  if (window != context->foreground && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    context->disabled.push_back(window);
  }
  return TRUE;
}
}  // namespace

int TkMessageBox(const char* caption, const char* text, unsigned style) {
  DisableContext context;
  context.foreground = GetForegroundWindow();
  HWND owner = nullptr;
  DWORD foregroundProcess = 0;
  if (context.foreground) GetWindowThreadProcessId(context.foreground, &foregroundProcess);
  if (foregroundProcess == GetCurrentProcessId()) owner = context.foreground;

  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&context));
  int reply = MessageBoxW(owner, TkWideText(text).c_str(), TkWideText(caption).c_str(), style);
  for (HWND window : context.disabled) EnableWindow(window, TRUE);
  return reply;
}

// Wine 8's Yes/No message box ignores a click on Help (a WM_COMMAND IDHELP that it
// only logs) while F1 works, because F1 arrives as WM_HELP; and Esc and WM_CLOSE (so also its
// close button and Alt+F4) end the box with IDCANCEL, which Windows never does for a box without
// a Cancel button: the run would start without the question answered. So the box is subclassed
// while it is up: IDHELP becomes the WM_HELP that F1 produces and IDCANCEL is dropped. On Windows
// the box itself ignores IDCANCEL here, and IDHELP never reaches the box as a command because we
// swallow it, so its help callback runs exactly once per click there too.
static LRESULT CALLBACK YesNoBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) == IDHELP) {
    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDHELP;
    help.hItemHandle = (HANDLE)lParam;
    help.dwContextId = GetWindowContextHelpId(box);
    GetCursorPos(&help.MousePos);
    SendMessageA(box, WM_HELP, 0, (LPARAM)&help);
    return 0;
  }
  if (message == WM_NCDESTROY) TkRemoveWindowSubclass(box, YesNoBoxProc, 0);
  return TkDefSubclassProc(box, message, wParam, lParam);
}

// A hook of this thread only, for as long as it takes the box to be created: the first dialog
// created is the box. A box shown from its help callback comes later and is left alone.
static TkHook boxHook;

static LRESULT CALLBACK BoxCreationHook(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = boxHook;
  if (code == HCBT_CREATEWND) {
    HWND window = (HWND)wParam;
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0) {
      TkSetWindowSubclass(window, YesNoBoxProc, 0, 0);
      boxHook.Reset();
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

int TkYesNoHelpBox(MSGBOXPARAMSW* params) {
  boxHook.Reset(SetWindowsHookExA(WH_CBT, BoxCreationHook, 0, GetCurrentThreadId()));
  int reply = MessageBoxIndirectW(params);
  boxHook.Reset();
  return reply;
}
