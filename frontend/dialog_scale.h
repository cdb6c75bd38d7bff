// The scale of the progress dialog's layout, which is made for 96 DPI. Platform-free.
#pragma once

// The dialog's size at 96 DPI; at another DPI each length is TkScaledLength's (toolkit/geometry.h).
constexpr int dialogWidth = 500, dialogHeight = 400;

// A rectangle of the dialog's 96-DPI layout at `dpi`. Its edges are scaled, not its size, so that
// gadgets that meet at 96 DPI still meet and the frame ends where the dialog does (at 120 DPI 450
// and 50 become 563 and 63, one pixel beyond the 625 of 500).
struct LayoutBox {
  int x, y, width, height;
};
LayoutBox ScaledBox(int x, int y, int width, int height, int dpi);

// A rectangle of screen coordinates, right and bottom outside it, as Windows has them.
struct ScreenArea {
  int left, top, right, bottom;
};

// The DPI to lay the dialog out at: the monitor's own, unless the dialog, centred on the screen
// (the backdrop), would then reach beyond the work area (the primary screen less the taskbar);
// then the largest DPI below it at which it lies inside, so that all of the text and "Abbrechen"
// stay on the screen and clear of the taskbar. At least 1; a work area without width or height
// is taken as unknown and changes nothing; a screen without either is taken to be the work area.
// A monitor DPI of 0 or below counts as 96.
int DialogDpi(int monitorDpi, ScreenArea screen, ScreenArea workArea);
