// Numbered gadgets: child controls of the window opened last, with the GUI font at the layout DPI.
#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>

#include "toolkit/common_controls.h"
#include "toolkit/dib.h"
#include "toolkit/gdi.h"
#include "toolkit/internal.h"
#include "toolkit/premultiply.h"
#include "toolkit/toolkit.h"

namespace {

// Keeps a table of child controls addressed by number and paints the image ones itself. Creation
// runs through MakeGadget, which frees the number's previous control, makes the new one in the
// current window and records it. An image gadget is also subclassed, and its paint handler looks
// up the record by number to choose between blending, copying and stretching. Freeing clears the
// record before the window goes, so the handler must cope with a record that no longer matches its
// window.
struct Gadget {
  HWND hwnd;
  HWND parent;
  HBITMAP bitmap;          // an opaque image gadget's bitmap; the image's own, not ours
  TkBitmap premultiplied;  // a 32-bit image gadget's own copy
  int drawWidth;           // the size the bitmap is drawn at; 0: its own
  int drawHeight;
};

const int gadgetCount = 64;
Gadget gadgets[gadgetCount];

bool IsGadgetNumber(int number) { return number >= 0 && number < gadgetCount; }

// Assigning an empty record also deletes the premultiplied copy, through its holder; the plain
// bitmap handle is only dropped.
void Forget(Gadget& gadget) { gadget = Gadget(); }

// A bad number or no current window returns 0 before the old gadget is touched. If creation itself
// fails, the old gadget is already gone and the number stays empty.
HWND MakeGadget(int number, const wchar_t* className, const char* text, DWORD style, int x, int y,
                int width, int height) {
  HWND parent = TkCurrentWindow();
  if (!IsGadgetNumber(number) || !parent) return 0;
  TkFreeGadget(number);
  HWND hwnd = CreateWindowExW(
      0, className, TkWideText(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)), GetModuleHandleW(0), 0);
  if (!hwnd) return 0;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(TkGadgetFont()), FALSE);
  gadgets[number].hwnd = hwnd;
  gadgets[number].parent = parent;
  return hwnd;
}

// A top-down 32-bit copy of the bitmap with its colours multiplied by their alpha; none on failure.
TkBitmap PremultipliedCopy(HBITMAP source, int width, int height) {
  // The negative height asks for the top row first. At 32 bits a row needs no padding, so the
  // pixels can be walked as one run of width * height.
  BITMAPINFO info = TkDibInfo(width, -height, 32);
  void* bits = 0;
  TkBitmap copy(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0));
  if (!copy) return copy;
  int rows = GetDIBits(TkMemoryDc(0), source, 0, height, bits, &info, DIB_RGB_COLORS);
  if (rows != height) return TkBitmap();
  PremultiplyPixels(static_cast<uint8_t*>(bits), static_cast<size_t>(width) * height);
  return copy;
}

void PaintImageGadget(HWND hwnd, HDC dc, const Gadget& gadget) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBITMAP bitmap = gadget.premultiplied ? gadget.premultiplied.Get() : gadget.bitmap;
  if (gadget.premultiplied || !bitmap) {
    // Blending lets what lies beneath show through, so the parent's class background is laid down
    // first; an opaque bitmap skips this.
    HBRUSH background =
        reinterpret_cast<HBRUSH>(GetClassLongPtrA(GetParent(hwnd), GCLP_HBRBACKGROUND));
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
  }
  if (!bitmap) return;
  BITMAP info;
  if (!GetObjectA(bitmap, sizeof(info), &info)) return;
  TkMemoryDc source(dc);
  TkSelection selected(source, bitmap);
  int height = abs(info.bmHeight);
  int drawWidth = gadget.drawWidth ? gadget.drawWidth : info.bmWidth;
  int drawHeight = gadget.drawHeight ? gadget.drawHeight : height;
  if (gadget.premultiplied) {
    // With 255 as the constant alpha only each pixel's own alpha counts, and AC_SRC_ALPHA expects
    // colours already multiplied by it.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // GDI32's own: msimg32.dll is no KnownDLL, and its import would be looked for beside the
    // program first.
    GdiAlphaBlend(dc, 0, 0, drawWidth, drawHeight, source, 0, 0, info.bmWidth, height, blend);
  } else if (drawWidth == info.bmWidth && drawHeight == height) {
    BitBlt(dc, 0, 0, info.bmWidth, height, source, 0, 0, SRCCOPY);
  } else {
    // HALFTONE averages the pixels a shrunk image drops; growing it looks the same either way.
    SetStretchBltMode(dc, HALFTONE);
    // Windows requires the brush origin to be set after switching to HALFTONE, or the brush
    // pattern can be misaligned.
    SetBrushOrgEx(dc, 0, 0, 0);
    StretchBlt(dc, 0, 0, drawWidth, drawHeight, source, 0, 0, info.bmWidth, height, SRCCOPY);
  }
}

LRESULT CALLBACK ImageGadgetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR number) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      TkPaintDc dc(hwnd);
      static const Gadget none = {};
      // The record may already be cleared, or its number reused by another control; then only the
      // background is painted.
      const Gadget& gadget = gadgets[number].hwnd == hwnd ? gadgets[number] : none;
      PaintImageGadget(hwnd, dc, gadget);
      return 0;
    }
    case WM_NCDESTROY:
      TkRemoveWindowSubclass(hwnd, ImageGadgetProc, 0);
      break;
  }
  return TkDefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The given size lasts only if no bitmap can be read; otherwise the control takes the bitmap's
// size. A bitmap drawn opaque stays the caller's and must outlive the gadget, while a 32-bit one
// is normally copied.
HWND TkImageGadget(int number, int x, int y, int width, int height, HBITMAP bitmap) {
  HWND hwnd = MakeGadget(number, L"STATIC", "", SS_NOTIFY, x, y, width, height);
  if (!hwnd) return 0;
  TkSetWindowSubclass(hwnd, ImageGadgetProc, 0, number);
  BITMAP info;
  if (bitmap && GetObjectA(bitmap, sizeof(info), &info)) {
    int bitmapHeight = abs(info.bmHeight);
    Gadget& gadget = gadgets[number];
    if (info.bmBitsPixel == 32)
      gadget.premultiplied = PremultipliedCopy(bitmap, info.bmWidth, bitmapHeight);
    // A copy that cannot be made leaves the bitmap drawn opaque.
    if (!gadget.premultiplied) gadget.bitmap = bitmap;
    SetWindowPos(hwnd, 0, 0, 0, info.bmWidth, bitmapHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return hwnd;
}

// Only the drawn size changes: a 200 x 100 bitmap set to 100 x 50 is shrunk at each paint from its
// full pixels, so repeated resizing does not degrade it.
void TkStretchImageGadget(int number, int width, int height) {
  if (!IsGadgetNumber(number) || !gadgets[number].hwnd) return;
  gadgets[number].drawWidth = width;
  gadgets[number].drawHeight = height;
  SetWindowPos(gadgets[number].hwnd, 0, 0, 0, width, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(gadgets[number].hwnd, 0, FALSE);
}

HWND TkTextGadget(int number, int x, int y, int width, int height, const char* text) {
  return MakeGadget(number, L"Static", text, SS_LEFT, x, y, width, height);
}

HWND TkProgressBarGadget(int number, int x, int y, int width, int height, int minimum, int maximum,
                         unsigned flags) {
  DWORD style = (flags & TkProgressMarquee) ? PBS_MARQUEE : 0;
  HWND hwnd = MakeGadget(number, PROGRESS_CLASSW, "", style, x, y, width, height);
  // The 32-bit message takes limits beyond the 16 bits that PBM_SETRANGE packs.
  if (hwnd) SendMessageA(hwnd, PBM_SETRANGE32, minimum, maximum);
  return hwnd;
}

HWND TkButtonGadget(int number, int x, int y, int width, int height, const char* caption) {
  return MakeGadget(number, L"Button", caption, WS_TABSTOP | BS_PUSHBUTTON, x, y, width, height);
}

HWND TkGadgetHandle(int number) { return IsGadgetNumber(number) ? gadgets[number].hwnd : 0; }

void TkFreeGadget(int number) {
  if (!IsGadgetNumber(number) || !gadgets[number].hwnd) return;
  HWND hwnd = gadgets[number].hwnd;
  // Cleared before DestroyWindow, so messages sent during destruction find no record of this
  // window.
  Forget(gadgets[number]);
  DestroyWindow(hwnd);
}

// Clears records without calling DestroyWindow, since Windows destroys child windows along with
// their parent.
void TkForgetGadgetsOf(HWND window) {
  for (Gadget& gadget : gadgets) {
    if (gadget.hwnd && gadget.parent == window) Forget(gadget);
  }
}

void TkShutDownGadgets() {
  for (int number = 0; number < gadgetCount; number++) TkFreeGadget(number);
}
