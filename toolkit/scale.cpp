// The system's display scale, for a layout given in pixels at 96 DPI.
#include "toolkit/gdi.h"
#include "toolkit/toolkit.h"

namespace {

// The program declares itself DPI-aware in its manifest, so this is the system's DPI (120 at
// 125 %, 144 at 150 %, 192 at 200 %). Without the declaration Windows 8.1 and later, and Wine 10,
// report 96 and stretch the program's windows instead. The system DPI stays for the whole session.
int SystemDpi() {
  static int dpi;
  if (!dpi) {
    TkScreenDc screen;
    dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (dpi <= 0) dpi = 96;
  }
  return dpi;
}

}  // namespace

int TkScaled(int length) { return MulDiv(length, SystemDpi(), 96); }
