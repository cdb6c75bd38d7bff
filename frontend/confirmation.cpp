// The question before anything happens, and the product information behind its Help button.
#include <windows.h>
#include <commctrl.h>

#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/common_controls.h"
#include "toolkit/toolkit.h"

MSGBOXPARAMSW HelpBoxParams = {sizeof(MSGBOXPARAMSW), 0, 0, 0, 0, 0, 0, 0, 0, 0};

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
// created is the box. The information box comes later and is left alone.
static HHOOK boxHook;

static LRESULT CALLBACK BoxCreationHook(int code, WPARAM wParam, LPARAM lParam) {
  HHOOK hook = boxHook;
  if (code == HCBT_CREATEWND) {
    HWND window = (HWND)wParam;
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    if (lstrcmpA(className, "#32770") == 0) {
      TkSetWindowSubclass(window, YesNoBoxProc, 0, 0);
      UnhookWindowsHookEx(boxHook);
      boxHook = 0;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

int MessageBoxWithHelp(const char* caption, const char* text, unsigned style) {
  // The box's own copies, as UTF-16 from the 1252 texts (see TkWideText).
  std::wstring ownCaption = TkWideText(caption);
  std::wstring ownText = TkWideText(text);
  HelpBoxParams.lpszText = ownText.c_str();
  HelpBoxParams.lpszCaption = ownCaption.c_str();
  HelpBoxParams.dwStyle = style;
  HelpBoxParams.lpfnMsgBoxCallback = ShowProductInfo;

  boxHook = SetWindowsHookExA(WH_CBT, BoxCreationHook, 0, GetCurrentThreadId());
  int reply = MessageBoxIndirectW(&HelpBoxParams);
  if (boxHook) UnhookWindowsHookEx(boxHook);
  boxHook = 0;

  // The copies go now; the record must not point at them.
  HelpBoxParams.lpszText = 0;
  HelpBoxParams.lpszCaption = 0;
  return reply;
}

// F1 in the information box, which has no Help of its own, hands WM_HELP on to its owner, the
// confirmation box, whose callback then runs again inside the first information box: without the
// guard each F1 stacked one more box (five F1 presses needed 31 closes). The box that is up is
// the one the user asked for, so a help event while it is up changes nothing.
void CALLBACK ShowProductInfo(LPHELPINFO) {
  static bool infoBoxUp;
  if (infoBoxUp) return;
  infoBoxUp = true;
  std::string text = AppTitle() + productInfoBlock;
  TkMessageBox(productInfoCaption, text.c_str(), MB_OK | MB_ICONINFORMATION);
  infoBoxUp = false;
}

int AskToStart() {
  return MessageBoxWithHelp(AppTitle().c_str(), confirmationText,
                            MB_YESNO | MB_ICONINFORMATION | MB_HELP);
}
