// The floors for Yes to the dialog: a program that asks the same Yes/No question and on Yes only
// copies the primary screen into a 24-bit DIB section and shows one 500 x 400 window, built with
// the same flags, icon and manifest as Ordalix.exe. Built once more (BARE_BACKDROP_TWO_WINDOWS)
// to show what Ordalix shows, the plain way: the copy in a full-screen, always-on-top window that
// paints it, and the 500 x 400 window above it, owned by it. whole_run_bench times each from the
// Yes to the 500 x 400 window on the screen. Plain Win32 on purpose, its resources given back by
// hand and no toolkit holder, so that the floor is that of the bare calls.
#include <windows.h>

#include "frontend/dialog_scale.h"  // the dialog's size alone
#include "toolkit/dib.h"

static HDC pictureDc;  // the screen copy, selected into a memory DC, for the picture window

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The picture goes first, and with it the dialog it owns: left as the foreground window, a
  // window that covers the screen is what Wine 10 takes for a full-screen game.
  HWND owner = GetWindow(window, GW_OWNER);
  if (message == WM_CLOSE && owner) {
    DestroyWindow(owner);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

#ifdef BARE_BACKDROP_TWO_WINDOWS
static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, pictureDc, paint.rcPaint.left,
           paint.rcPaint.top, SRCCOPY);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // the picture covers it all
  return DefWindowProcW(window, message, wParam, lParam);
}
#endif

static void Register(HINSTANCE instance, const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (MessageBoxA(nullptr, "Start?", "bare backdrop", MB_YESNO | MB_ICONINFORMATION | MB_HELP) !=
      IDYES)
    return 0;
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  pictureDc = CreateCompatibleDC(screen);
  BITMAPINFO info = TkDibInfo(width, height, 24);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(pictureDc, bitmap);
  BitBlt(pictureDc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);

  HWND owner = nullptr;
#ifdef BARE_BACKDROP_TWO_WINDOWS
  Register(instance, L"BarePicture", PictureProc);
  owner = CreateWindowExW(WS_EX_TOPMOST, L"BarePicture", L"bare backdrop", WS_POPUP | WS_MAXIMIZE,
                          0, 0, width, height, nullptr, nullptr, instance, nullptr);
  ShowWindow(owner, SW_SHOWMAXIMIZED);
#endif
  Register(instance, L"BareBackdrop", WindowProc);
  HWND window = CreateWindowExW(owner ? 0 : WS_EX_TOPMOST, L"BareBackdrop", L"bare backdrop",
                                WS_POPUP, (width - dialogWidth) / 2, (height - dialogHeight) / 2,
                                dialogWidth, dialogHeight, owner, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  if (owner) EnableWindow(owner, FALSE);  // as Ordalix's backdrop is, once its dialog is up
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  SelectObject(pictureDc, old);
  DeleteDC(pictureDc);
  DeleteObject(bitmap);
  return 0;
}
