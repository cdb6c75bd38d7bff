// Numbered top-level windows. Their procedure turns WM_COMMAND, WM_CLOSE and the end of the
// session into events.
#include "toolkit/geometry.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

const int windowCount = 8;
HWND windows[windowCount];
HWND currentWindow;
void (*sessionEndHandler)();

bool IsWindowNumber(int number) { return number >= 0 && number < windowCount; }

void MoveFocus(HWND window, bool backwards) {
  HWND focus = GetFocus();
  if (focus && !IsChild(window, focus)) focus = 0;
  HWND next = GetNextDlgTabItem(window, focus, backwards);
  if (next) SetFocus(next);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam) {  // a control's notification
        TkQueueEvent(TkGadgetEvent, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        return 0;
      }
      if (HIWORD(wParam) == 1) {  // an accelerator
        MoveFocus(hwnd, LOWORD(wParam) == TkCommandPreviousGadget);
        return 0;
      }
      break;
    case WM_CLOSE:
      TkQueueEvent(TkCloseEvent, 0);
      return 0;  // the program decides what a close means; the window stays
    case WM_ENDSESSION:
      if (!wParam) return 0;  // the end was called off
      TkQueueEvent(TkCloseEvent, 0);
      if (sessionEndHandler) sessionEndHandler();
      return 0;
    case WM_DESTROY:
      TkForgetGadgetsOf(hwnd);
      for (HWND& w : windows) {
        if (w == hwnd) w = 0;
      }
      if (currentWindow == hwnd) currentWindow = 0;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const std::wstring className = TkWideText(TkWindowClass);

bool RegisterWindowClass() {
  static ATOM atom;
  if (!atom) {
    HINSTANCE instance = GetModuleHandleW(0);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(0, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
    atom = RegisterClassExW(&wc);
  }
  return atom != 0;
}

// The window size that gives this client size under the window's style.
SIZE WindowSizeFor(DWORD style, DWORD exStyle, int clientWidth, int clientHeight) {
  RECT r = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

HWND TkOpenWindow(int number, int x, int y, int clientWidth, int clientHeight, const char* title,
                  unsigned flags, HWND parent) {
  if (!IsWindowNumber(number) || !RegisterWindowClass()) return 0;
  if (windows[number]) DestroyWindow(windows[number]);

  // Gadgets paint every pixel of their own, so the window's background is never drawn under them.
  DWORD style = WS_CLIPCHILDREN |
                ((flags & TkWindowBorderless) ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  if (flags & TkWindowMaximized) style |= WS_MAXIMIZE;
  SIZE size = WindowSizeFor(style, 0, clientWidth, clientHeight);
  // A window that is not maximized never covers the whole primary screen: it stays one pixel
  // short of its width. Wine 10 (with unmanaged X windows) takes a foreground window that covers
  // the screen for a full-screen game and can loop for good inside PeekMessage, clipping the
  // cursor to it and releasing it again; what lies beyond the screen cannot be seen anyway.
  if (!(flags & TkWindowMaximized)) {
    RECT screen = TkPrimaryScreen();
    if (size.cx >= screen.right && size.cy >= screen.bottom) {
      size.cx = screen.right - 1;
      if (size.cy > screen.bottom) size.cy = screen.bottom;
    }
  }
  RECT parentRect;
  if ((flags & TkWindowCentredOnParent) && parent && GetWindowRect(parent, &parentRect)) {
    x = CentredEdge(parentRect.left, parentRect.right, size.cx);
    y = CentredEdge(parentRect.top, parentRect.bottom, size.cy);
  }
  HWND hwnd = CreateWindowExW(0, className.c_str(), TkWideText(title).c_str(), style, x, y, size.cx,
                              size.cy, parent, 0, GetModuleHandleW(0), 0);
  if (!hwnd) return 0;
  windows[number] = hwnd;
  currentWindow = hwnd;
  // Shown with its erase left to the first paint: by then the caller has placed its gadgets, and a
  // window that one full-size gadget covers, as a backdrop is, erases nothing at all. Erased at
  // once, as ShowWindow does, a full-screen window was filled and sent to the screen whole before
  // its picture came. WS_MAXIMIZE has already given a maximized window its size.
  SetWindowPos(hwnd, 0, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_DEFERERASE);
  return hwnd;
}

HWND TkWindowHandle(int number) { return IsWindowNumber(number) ? windows[number] : 0; }

void TkSetAlwaysOnTop(int number, bool on) {
  HWND hwnd = TkWindowHandle(number);
  if (hwnd)
    SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TkDisableWindow(int number) {
  HWND hwnd = TkWindowHandle(number);
  if (hwnd) EnableWindow(hwnd, FALSE);
}

void TkResizeWindow(int number, int x, int y, int clientWidth, int clientHeight) {
  HWND hwnd = TkWindowHandle(number);
  if (!hwnd) return;
  SIZE size = WindowSizeFor(GetWindowLongA(hwnd, GWL_STYLE), GetWindowLongA(hwnd, GWL_EXSTYLE),
                            clientWidth, clientHeight);
  SetWindowPos(hwnd, 0, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_NOZORDER);
}

void TkCloseWindow(int number) {
  HWND hwnd = TkWindowHandle(number);
  if (!hwnd) return;
  // Activating the owner first keeps the program from losing the foreground to another one
  // when its active window goes away.
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner) SetActiveWindow(owner);
  DestroyWindow(hwnd);
}

void TkOnSessionEnd(void (*handler)()) { sessionEndHandler = handler; }

HWND TkCurrentWindow() { return currentWindow; }

bool TkIsToolkitWindow(HWND hwnd) {
  if (!hwnd) return false;
  for (HWND w : windows) {
    if (w == hwnd) return true;
  }
  return false;
}

void TkShutDownWindows() {
  // Destroying an owner destroys the windows it owns, whose entries WM_DESTROY clears.
  for (int number = windowCount - 1; number >= 0; number--) {
    if (windows[number]) DestroyWindow(windows[number]);
  }
}
