// The floor for Yes to the dialog: a program that asks the same Yes/No question and on Yes only
// copies the primary screen into a 24-bit DIB section and shows one 500 x 400 window, built with
// the same flags, icon and manifest as Ordalix.exe. whole_run_bench times both from the Yes to
// the window on the screen.
#include <windows.h>

#include "frontend/dialog_scale.h"  // the dialog's size alone
#include "toolkit/dib.h"

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (MessageBoxA(nullptr, "Start?", "bare backdrop", MB_YESNO | MB_ICONINFORMATION | MB_HELP) !=
      IDYES)
    return 0;
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = TkDibInfo(width, height, 24);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"BareBackdrop";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"BareBackdrop", L"bare backdrop", WS_POPUP,
                                (width - dialogWidth) / 2, (height - dialogHeight) / 2, dialogWidth,
                                dialogHeight, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  DeleteObject(bitmap);
  return 0;
}
