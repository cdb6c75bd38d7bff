// comctl32 is loaded at run time, on first use, not imported: an imported comctl32 is started
// before the program's first instruction, and Wine's user32 then loads uxtheme.dll by name from
// the program's folder (Wine 8 does), before TkLoadDllsFromSystemOnly could limit the search.
// LoadLibrary follows the manifest like an import does: version 6 from WinSxS.
// Tried: MinGW's dlltool --output-delaylib; its i686 thunks jumped to 0 under Wine 8.
#include "toolkit/common_controls.h"

#include <windows.h>
#include <commctrl.h>

namespace {

HMODULE CommonControls() {
  static HMODULE module = LoadLibraryW(L"comctl32.dll");
  return module;
}

template <typename Function>
Function CommonControlsCall(const char* name) {
  HMODULE module = CommonControls();
  return module ? reinterpret_cast<Function>(
                      reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace

BOOL TkInitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
  typedef BOOL(WINAPI * Call)(const INITCOMMONCONTROLSEX*);
  static Call call = CommonControlsCall<Call>("InitCommonControlsEx");
  return call ? call(controls) : FALSE;
}

BOOL TkSetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  typedef BOOL(WINAPI * Call)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR);
  static Call call = CommonControlsCall<Call>("SetWindowSubclass");
  return call ? call(window, proc, id, data) : FALSE;
}

BOOL TkRemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  typedef BOOL(WINAPI * Call)(HWND, SUBCLASSPROC, UINT_PTR);
  static Call call = CommonControlsCall<Call>("RemoveWindowSubclass");
  return call ? call(window, proc, id) : FALSE;
}

LRESULT TkDefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  typedef LRESULT(WINAPI * Call)(HWND, UINT, WPARAM, LPARAM);
  static Call call = CommonControlsCall<Call>("DefSubclassProc");
  return call ? call(window, message, wParam, lParam)
              : DefWindowProcW(window, message, wParam, lParam);
}
