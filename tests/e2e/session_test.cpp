// The test process's own footing in the Wine session, before any test runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "driver/driver.h"
#include "toolkit/gdi.h"

namespace {

// The program is DPI-aware, so the driver is too: an unaware driver would read the program's
// rectangles, and the screen, scaled down to a 96-DPI view, as Wine 10 does above 96 DPI
// (docs/figures.md). At 96 DPI nothing changes.
//
// A session for other conditions (scripts/wine-condition) says what it asked for in
// ORDALIX_EXPECT_ACP and ORDALIX_EXPECT_LOGPIXELS; a session that did not get it fails every
// test instead of passing them under the normal conditions.
class SessionFooting : public testing::Environment {
 public:
  void SetUp() override {
    typedef BOOL(WINAPI * SetAwareProc)();
    SetAwareProc setAware = reinterpret_cast<SetAwareProc>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
    ASSERT_TRUE(setAware && setAware());
    if (const char* acp = getenv("ORDALIX_EXPECT_ACP")) {
      ASSERT_EQ(GetACP(), (UINT)atoi(acp)) << "the session's ANSI code page";
    }
    if (const char* logPixels = getenv("ORDALIX_EXPECT_LOGPIXELS")) {
      int dpi = GetDeviceCaps(TkScreenDc(), LOGPIXELSX);
      ASSERT_EQ(dpi, atoi(logPixels)) << "the session's display scale";
    }
  }
};

const testing::Environment* const sessionFooting =
    testing::AddGlobalTestEnvironment(new SessionFooting);

}  // namespace
