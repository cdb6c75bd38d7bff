// The progress dialog's platform-free parts: centring, premultiplying, the result texts and
// the order of the event loop's decisions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/dialog_scale.h"
#include "frontend/event_loop.h"
#include "frontend/texts.h"
#include "toolkit/geometry.h"
#include "toolkit/premultiply.h"

TEST(CentredEdge, TruncatesTowardZeroAndStopsAtZero) {
  struct Case {
    int low, high, size, edge;
  } cases[] = {
      {0, 1024, 500, 262},                           // the dialog on a 1024 x 768 screen
      {0, 768, 400, 184},      {0, 1025, 500, 262},  // half a pixel dropped
      {100, 499, 500, 50},                           // -101 / 2 is -50, not -51
      {0, 400, 500, 0},                              // larger than the parent
      {-1024, 0, 500, 0},                            // a parent left of the primary screen
      {1024, 2048, 500, 1286},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CentredEdge(c.low, c.high, c.size), c.edge)
        << c.low << ".." << c.high << " size " << c.size;
}

TEST(DialogDpi, TheMonitorsOwnWhereTheDialogFitsElseTheLargestThatFits) {
  struct Case {
    int monitorDpi, width, height, dpi;
  } cases[] = {
      {96, 1024, 768, 96},
      {192, 1920, 1080, 192},  // fits: unchanged
      {144, 800, 600, 144},    // 750 x 600 fits exactly
      {192, 800, 600, 144},
      {168, 800, 600, 144},   // 1000 x 800 and 875 x 700 do not
      {192, 1366, 728, 174},  // a screen of 1366 x 728
      {144, 800, 560, 134},
      {120, 640, 480, 115},
      {96, dialogWidth, dialogHeight, 96},  // the 96-DPI dialog just fits
      {96, 400, 300, 72},                   // a screen smaller than the 96-DPI dialog
      {192, 0, 0, 192},
      {192, 1000, -5, 192},  // an unknown work area changes nothing
      {0, 1024, 768, 96},    // an unknown monitor DPI counts as 96
      {192, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ScreenArea screen = {0, 0, c.width, c.height};
    EXPECT_EQ(DialogDpi(c.monitorDpi, screen, screen), c.dpi)
        << c.monitorDpi << " DPI in " << c.width << " x " << c.height;
  }

  // Centred on the whole screen, the dialog must still lie inside the work area, clear of a
  // taskbar at any edge.
  struct TaskbarCase {
    const char* name;
    int monitorDpi;
    ScreenArea screen, workArea;
    int dpi;
  } taskbarCases[] = {
      {"1366 x 768, 40 at the bottom", 192, {0, 0, 1366, 768}, {0, 0, 1366, 728}, 165},
      {"1366 x 768, 40 at the top", 192, {0, 0, 1366, 768}, {0, 40, 1366, 768}, 165},
      {"800 x 600, 100 at the left", 144, {0, 0, 800, 600}, {100, 0, 800, 600}, 115},
      {"800 x 600, 40 at the bottom", 192, {0, 0, 800, 600}, {0, 0, 800, 560}, 125},
      {"1024 x 768, 40 at the right", 192, {0, 0, 1024, 768}, {0, 0, 984, 768}, 181},
      {"1024 x 768, 40 at the bottom, 96 DPI", 96, {0, 0, 1024, 768}, {0, 0, 1024, 728}, 96},
      {"an unknown screen: the work area", 192, {0, 0, 0, 0}, {0, 0, 800, 600}, 144},
  };
  for (const TaskbarCase& c : taskbarCases)
    EXPECT_EQ(DialogDpi(c.monitorDpi, c.screen, c.workArea), c.dpi) << c.name;

  // Whatever the room, the dialog fits at the DPI chosen, and one DPI more would not fit.
  auto Inside = [](int dpi, const ScreenArea& screen, const ScreenArea& work) {
    int width = TkScaledLength(dialogWidth, dpi), height = TkScaledLength(dialogHeight, dpi);
    int left = CentredEdge(screen.left, screen.right, width);
    int top = CentredEdge(screen.top, screen.bottom, height);
    return left >= work.left && left + width <= work.right && top >= work.top &&
           top + height <= work.bottom;
  };
  for (int monitorDpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (int width = 300; width <= 2000; width += 37) {
      for (int height = 200; height <= 1500; height += 41) {
        ScreenArea screen = {0, 0, width, height};
        for (ScreenArea work :
             {screen, ScreenArea{0, 0, width, height - 48}, ScreenArea{0, 48, width, height},
              ScreenArea{60, 0, width, height}}) {
          int dpi = DialogDpi(monitorDpi, screen, work);
          ASSERT_LE(dpi, monitorDpi);
          ASSERT_TRUE(dpi == 1 || Inside(dpi, screen, work))
              << monitorDpi << " " << width << "x" << height << " from " << work.left << ","
              << work.top;
          if (dpi < monitorDpi) {
            ASSERT_FALSE(Inside(dpi + 1, screen, work));
          }
        }
      }
    }
  }
}

TEST(TkScaledLength, RoundsAsMulDivDoes) {
  EXPECT_EQ(TkScaledLength(500, 96), 500);
  EXPECT_EQ(TkScaledLength(450, 120), 563);  // 562.5: half away from zero
  EXPECT_EQ(TkScaledLength(50, 120), 63);
  EXPECT_EQ(TkScaledLength(400, 144), 600);
  EXPECT_EQ(TkScaledLength(-50, 120), -63);
  EXPECT_EQ(TkScaledLength(100000, 100000), 104166667);  // no overflow on the way
}

// At 120 DPI the banners' sizes alone would round to 63 + 500 + 63 = 626 across a dialog of 625:
// scaled by their edges, banners that meet at 96 DPI still meet and end where the dialog does.
TEST(ScaledBox, ScalesTheEdgesSoThatNeighboursStillMeet) {
  LayoutBox left = ScaledBox(0, 0, 50, 400, 120), top = ScaledBox(50, 0, 400, 60, 120),
            right = ScaledBox(450, 0, 50, 400, 120);
  EXPECT_EQ(left.x + left.width, top.x);
  EXPECT_EQ(top.x + top.width, right.x);
  EXPECT_EQ(right.x + right.width, TkScaledLength(dialogWidth, 120));
  EXPECT_EQ(right.width, 62);
  LayoutBox same = ScaledBox(60, 130, 380, 20, 96);
  EXPECT_EQ((std::vector<int>{same.x, same.y, same.width, same.height}),
            (std::vector<int>{60, 130, 380, 20}));
}

TEST(Premultiply, ScalesColoursByAlphaAndKeepsAlpha) {
  uint8_t pixels[] = {
      10,  20,  30,  255,  // opaque: unchanged
      200, 100, 255, 0,    // transparent: black
      255, 128, 1,   128,  // half: rounded
      200, 200, 200, 100,  // 78.4 -> 78
  };
  PremultiplyPixels(pixels, 4);
  const uint8_t expected[] = {10, 20, 30, 255, 0, 0, 0, 0, 128, 64, 1, 128, 78, 78, 78, 100};
  EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 16),
            std::vector<uint8_t>(expected, expected + 16));
}

TEST(ResultText, ShowsTheFreedMegabytesOrTheNothingFreedText) {
  const std::string freed = "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: ";
  struct Case {
    int32_t before, after;
    std::string text;
  } cases[] = {
      {1001, 1000, freed + "1 MB"},
      {4096, 2048, freed + "2048 MB"},  // no digit grouping
      {1000, 1000, nothingFreedText},
      {1000, 1500, nothingFreedText},  // more in use afterwards
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultText(1, c.before, c.after), c.text) << c.before << " -> " << c.after;
}

// A scripted run of the loop: each wait returns the next event; the worker is done from the
// wait numbered doneDuringWait on (it finishes while that wait is in progress).
namespace {
struct Script {
  std::vector<PassEvent> events;
  size_t doneDuringWait = 1000;
  size_t waits = 0;
  std::vector<std::string> calls;
} script;

PassEvent ScriptedWait() {
  script.waits++;
  return script.waits <= script.events.size() ? script.events[script.waits - 1] : PassNothing;
}
bool ScriptedDone() { return script.waits >= script.doneDuringWait; }
void ScriptedFinish() { script.calls.push_back("finish@" + std::to_string(script.waits)); }
void ScriptedCancel() { script.calls.push_back("ask@" + std::to_string(script.waits)); }

std::vector<std::string> RunScript(std::vector<PassEvent> events, size_t doneDuringWait) {
  script = Script();
  script.events = events;
  script.doneDuringWait = doneDuringWait;
  RunEventPasses({ScriptedWait, ScriptedDone, ScriptedFinish, ScriptedCancel});
  return script.calls;
}
}  // namespace

TEST(EventLoop, DecidesEachPassAfterItsWait) {
  typedef std::vector<std::string> Calls;
  // Completion during the first wait is finished in that pass.
  EXPECT_EQ(RunScript({}, 1), Calls({"finish@1"}));
  // A cancel click in the completing pass is dropped, and so is a close event.
  EXPECT_EQ(RunScript({PassNothing, PassCancelClicked}, 2), Calls({"finish@2"}));
  EXPECT_EQ(RunScript({PassClosed}, 1), Calls({"finish@1"}));
  // Cancel answered No while the worker ended: the result follows in the next pass.
  EXPECT_EQ(RunScript({PassCancelClicked}, 2), Calls({"ask@1", "finish@2"}));
  // A close event ends the loop at once, without finishing; so does one after a No.
  EXPECT_EQ(RunScript({PassNothing, PassClosed}, 1000), Calls());
  EXPECT_EQ(script.waits, 2u);
  EXPECT_EQ(RunScript({PassCancelClicked, PassNothing, PassClosed}, 1000), Calls({"ask@1"}));
  EXPECT_EQ(script.waits, 3u);
}
