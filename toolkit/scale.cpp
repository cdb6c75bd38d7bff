// The display's scale: the system's DPI, the primary monitor's, and the DPI at which the program
// lays out what it made for 96 DPI, with a gadget font to match.
#include "toolkit/gdi.h"
#include "toolkit/geometry.h"
#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

int layoutDpi;      // 0: not set, the system's DPI
TkFont layoutFont;  // none while the stock font serves

// What each monitor's DPI is measured in (shellscalingapi.h).
const int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI

}  // namespace

// The programs declare themselves DPI-aware in their manifest, so this is the DPI the session
// began with (120 at 125 %, 144 at 150 %, 192 at 200 %). Without the declaration Windows 8.1 and
// later, and Wine 10, report 96 and stretch the program's windows instead.
int TkSystemDpi() {
  static int dpi;
  if (!dpi) {
    TkScreenDc screen;
    dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (dpi <= 0) dpi = 96;
  }
  return dpi;
}

// The primary monitor's DPI now, which differs from the system's once the user has changed the
// scale without signing out again, or docked to a monitor that became the primary one. Only a
// per-monitor aware program is told it; Windows before 8.1 has no such call, and there, as for a
// program that is only system aware, the system's DPI is the monitor's.
int TkPrimaryMonitorDpi() {
  typedef HRESULT(WINAPI * GetDpiForMonitorProc)(HMONITOR, int, UINT*, UINT*);
  static GetDpiForMonitorProc getDpiForMonitor = reinterpret_cast<GetDpiForMonitorProc>(
      reinterpret_cast<void (*)()>(TkSystemDllProc(L"shcore.dll", "GetDpiForMonitor")));
  UINT dpiX = 0, dpiY = 0;
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (getDpiForMonitor && primary &&
      SUCCEEDED(getDpiForMonitor(primary, effectiveDpi, &dpiX, &dpiY)) && dpiY > 0)
    return static_cast<int>(dpiY);
  return TkSystemDpi();
}

RECT TkPrimaryScreen() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

RECT TkPrimaryWorkArea() {
  RECT area = {};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) || area.right <= area.left ||
      area.bottom <= area.top)
    area = TkPrimaryScreen();
  return area;
}

void TkSetLayoutDpi(int dpi) {
  layoutFont.Reset();  // made for the last layout DPI
  layoutDpi = dpi > 0 ? dpi : 0;
}

int TkLayoutDpi() { return layoutDpi ? layoutDpi : TkSystemDpi(); }

int TkScaled(int length) { return TkScaledLength(length, TkLayoutDpi()); }

// The stock GUI font is made for the system's DPI; at another layout DPI the gadgets get a copy
// of it at that DPI, so that the texts keep their room in the scaled gadgets.
HFONT TkGadgetFont() {
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (TkLayoutDpi() == TkSystemDpi()) return stock;
  if (!layoutFont) {
    LOGFONTW font;
    if (!GetObjectW(stock, sizeof(font), &font)) return stock;
    font.lfHeight = MulDiv(font.lfHeight, TkLayoutDpi(), TkSystemDpi());
    font.lfWidth = MulDiv(font.lfWidth, TkLayoutDpi(), TkSystemDpi());
    layoutFont.Reset(CreateFontIndirectW(&font));
  }
  return layoutFont ? layoutFont.Get() : stock;
}

void TkShutDownScale() {
  layoutFont.Reset();
  layoutDpi = 0;
}
