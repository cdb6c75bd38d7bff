// Small holders that give back what they took when they go out of scope: a device context of the
// screen, a memory device context, an object selected into a device context, a window's painting
// context. Header-only, so that programs outside the toolkit (benches, tests) hold GDI the same
// way. Uncopyable: each acquire has exactly one release.
#pragma once
#include <windows.h>

class TkScreenDc {
 public:
  TkScreenDc() : dc_(GetDC(0)) {}
  ~TkScreenDc() {
    if (dc_) ReleaseDC(0, dc_);
  }
  TkScreenDc(const TkScreenDc&) = delete;
  TkScreenDc& operator=(const TkScreenDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
};

// Compatible with `like`; with 0, with the screen.
class TkMemoryDc {
 public:
  explicit TkMemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  ~TkMemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  TkMemoryDc(const TkMemoryDc&) = delete;
  TkMemoryDc& operator=(const TkMemoryDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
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
