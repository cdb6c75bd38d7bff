// Damaged banners, each in another slot in turn: the slot's "Fehler" box, exit code 0, no crash,
// and nothing of ours left running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/banners.h"
#include "frontend/texts.h"
#include "tests/support/leftovers.h"
#include "tests/support/png_damage.h"
#include "tests/support/step_timeout.h"
#include "toolkit/handle.h"

// Every damage that the decoder refuses (tests/support/png_damage.h), and libpng's crashers.
TEST(FaultDrills, DamagedBannerGivesItsErrorBox) {
  const std::string suite = ORDALIX_LIBPNG_SOURCE_DIR "/contrib/";
  const std::string valid = ReadBytes(BuildTreePath((suite + pngDamageBase).c_str()));
  // The damages below alter a copy of this image, so a missing or nearly empty file must stop the
  // test here.
  ASSERT_GT(valid.size(), 100u);
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const PngDamage& damage : PngDamages()) {
    // Damages that still load would bring no error box.
    if (damage.loads) continue;
    // Each damage gets its own copy, so that no case carries the changes of the one before.
    PngBytes bytes(valid.begin(), valid.end());
    damage.spoil(&bytes);
    cases.push_back({damage.name, std::string(bytes.begin(), bytes.end())});
  }
  WIN32_FIND_DATAW found;
  std::wstring crashers = BuildTreePath((suite + pngCrashersFolder).c_str());
  TkFindHandle find(FindFirstFileW((crashers + L"\\*.png").c_str(), &found));
  ASSERT_TRUE(find);
  // One of them is a valid image: as a banner it loads, and the program asks.
  const std::wstring readable = Widen(readableCrasher);
  do {
    // Left out of the failing cases; it gets its own start at the end, with the opposite result
    // expected.
    if (found.cFileName == readable) continue;
    cases.push_back(
        {"crasher " + Narrow(found.cFileName), ReadBytes(crashers + L"\\" + found.cFileName)});
  } while (FindNextFileW(find, &found));
  find.Reset();
  // With 30 cases, each of the four slots is damaged at least seven times.
  ASSERT_GE(cases.size(), 30u);

  std::wstring folder = StageFolder(L"drill_banner", false);
  // All cases share one folder, so the intact banners are kept in memory to undo each damage.
  std::string pristine[4];
  for (int s = 0; s < 4; s++) pristine[s] = ReadBytes(folder + L"\\" + Widen(banners[s].file));
  for (size_t i = 0; i < cases.size(); i++) {
    // Case 0 damages slot 0, case 5 slot 1.
    const Banner& banner = banners[i % 4];
    SCOPED_TRACE(cases[i].name + " as " + banner.file);
    // The case before spoiled another slot; left so, two banners would be damaged at once and the
    // box could name the wrong one.
    for (int s = 0; s < 4; s++)
      ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banners[s].file), pristine[s]));
    ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banner.file), cases[i].bytes));
    AppProcess app = StartApp(AppExePath(folder, false));
    ASSERT_TRUE(app);
    HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
    ASSERT_TRUE(box) << "no box; exit code " << WaitForExit(app, 0);
    MessageBoxInfo info = DescribeMessageBox(box);
    EXPECT_EQ(info.caption, errorCaption);
    // The text belongs to the slot, so a box about another banner fails here.
    EXPECT_EQ(info.text, banner.failedText);
    ASSERT_TRUE(PressButton(box, IDOK));
    EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
    ExpectNothingOfOursRuns();
  }

  // The last case's damage is still in its slot.
  for (int s = 0; s < 4; s++)
    ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banners[s].file), pristine[s]));
  ASSERT_TRUE(
      WriteBytes(folder + L"\\" + Widen(banners[0].file), ReadBytes(crashers + L"\\" + readable)));
  AppProcess app = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(app);
  HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
  ASSERT_TRUE(box) << "no box; exit code " << WaitForExit(app, 0);
  // The question instead of an error box shows that the image was accepted.
  EXPECT_EQ(MessageBoxText(box), confirmationText) << Narrow(readable) << " as a banner";
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
}
