// The holders of GDI: objects and device contexts (toolkit/holder.h), and an object selected into a
// device context and a window's painting context, which take back two values each. Header-only,
// so that programs outside the toolkit (benches, tests) hold GDI the same way.
#pragma once
#include <windows.h>

#include "toolkit/holder.h"

// An object that is ours to delete: a bitmap, a brush, a font.
template <typename T>
using TkGdiObject = TkHolder<T, DeleteObject>;
using TkBitmap = TkGdiObject<HBITMAP>;
using TkBrush = TkGdiObject<HBRUSH>;
using TkFont = TkGdiObject<HFONT>;

// A device context of our own making, given back with DeleteDC.
using TkDc = TkHolder<HDC, DeleteDC>;

inline void TkReleaseScreenDc(HDC dc) { ReleaseDC(0, dc); }
// The device context of the screen.
class TkScreenDc : public TkHolder<HDC, TkReleaseScreenDc> {
 public:
  TkScreenDc() : TkHolder(GetDC(0)) {}
};

// A memory device context compatible with `like`; with 0, with the screen.
class TkMemoryDc : public TkDc {
 public:
  explicit TkMemoryDc(HDC like) : TkDc(CreateCompatibleDC(like)) {}
};

// Puts back the object that was selected before, so that the device context can be deleted and
// the object used elsewhere.
class TkSelection {
 public:
  TkSelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc ? SelectObject(dc, object) : 0) {}
  ~TkSelection() {
    if (old_) SelectObject(dc_, old_);
  }
  TkSelection(const TkSelection&) = delete;
  TkSelection& operator=(const TkSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// BeginPaint and EndPaint of a WM_PAINT.
class TkPaintDc {
 public:
  explicit TkPaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~TkPaintDc() { EndPaint(window_, &paint_); }
  TkPaintDc(const TkPaintDc&) = delete;
  TkPaintDc& operator=(const TkPaintDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;
};

// Copies width x height of the primary screen, from its top-left corner, into a bitmap that no
// device context holds. False when the copy fails.
inline bool TkBlitScreen(HBITMAP bitmap, int width, int height) {
  TkScreenDc screen;
  TkMemoryDc memory(screen);
  TkSelection selected(memory, bitmap);
  return BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != FALSE;
}
