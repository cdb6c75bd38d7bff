// Damaged banners, each in another slot in turn: the slot's "Fehler" box, exit code 0, no crash,
// and nothing of ours left running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/banners.h"
#include "frontend/texts.h"
#include "tests/support/leftovers.h"
#include "tests/support/png_chunks.h"
#include "tests/support/step_timeout.h"

namespace {

// Writes `values` into the file from byte `at` on (inside IHDR) and mends the chunk's CRC, so that
// only the header's values are wrong.
std::function<void(std::string&)> SetHeaderBytes(size_t at, std::string values) {
  return [=](std::string& png) {
    png.replace(at, values.size(), values);
    MendPngCrc(&png, FindPngChunk(png, "IHDR"));
  };
}

}  // namespace

// Damaged banners, each in another slot in turn: the slot's "Fehler" box, exit code 0, no crash.
// The damaged files are made from PngSuite's basn2c08.png.
TEST(FaultDrills, DamagedBannerGivesItsErrorBox) {
  const std::string suite = ORDALIX_LIBPNG_SOURCE_DIR "/contrib";
  const std::string valid = ReadBytes(BuildTreePath((suite + "/pngsuite/basn2c08.png").c_str()));
  ASSERT_GT(valid.size(), 100u);
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  auto damaged = [&](const char* name, std::function<void(std::string&)> damage) {
    std::string bytes = valid;
    damage(bytes);
    cases.push_back({name, bytes});
  };
  damaged("CR added before every LF", [](std::string& png) {
    std::string out;
    for (char c : png) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    png = out;
  });
  damaged("bad IDAT CRC", [](std::string& png) { png[FindPngChunk(png, "IDAT").End() - 1] ^= 1; });
  damaged("colour type 1", SetHeaderBytes(25, "\x01"));
  damaged("colour type 9", SetHeaderBytes(25, "\x09"));
  damaged("bit depth 0", SetHeaderBytes(24, std::string(1, 0)));
  damaged("bit depth 3", SetHeaderBytes(24, "\x03"));
  damaged("bit depth 99", SetHeaderBytes(24, "\x63"));
  damaged("no IDAT", [](std::string& png) {
    PngChunk idat = FindPngChunk(png, "IDAT");
    png.erase(idat.offset, idat.End() - idat.offset);
  });
  damaged("signature, then garbage", [](std::string& png) {
    png.resize(8);
    for (int i = 0; i < 200; i++) png += (char)(i * 37 + 11);
  });
  damaged("100000 x 100000 pixels declared",
          SetHeaderBytes(16, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8)));
  WIN32_FIND_DATAW found;
  std::wstring crashers = BuildTreePath((suite + "/testpngs/crashers").c_str());
  HANDLE find = FindFirstFileW((crashers + L"\\*.png").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  // One of them is a valid image that libpng's defaults read, warning about its empty ancillary
  // chunks: as a banner it loads, and the program asks.
  const std::wstring readable = L"empty_ancillary_chunks.png";
  do {
    if (found.cFileName == readable) continue;
    cases.push_back(
        {"crasher " + Narrow(found.cFileName), ReadBytes(crashers + L"\\" + found.cFileName)});
  } while (FindNextFileW(find, &found));
  FindClose(find);
  ASSERT_GE(cases.size(), 30u);

  std::wstring folder = StageFolder(L"drill_banner", false);
  std::string pristine[4];
  for (int s = 0; s < 4; s++) pristine[s] = ReadBytes(folder + L"\\" + Widen(banners[s].file));
  for (size_t i = 0; i < cases.size(); i++) {
    const Banner& banner = banners[i % 4];
    SCOPED_TRACE(cases[i].name + " as " + banner.file);
    for (int s = 0; s < 4; s++)
      ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banners[s].file), pristine[s]));
    ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banner.file), cases[i].bytes));
    AppProcess app = StartApp(AppExePath(folder, false));
    ASSERT_TRUE(app);
    HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
    ASSERT_TRUE(box) << "no box; exit code " << WaitForExit(app, 0);
    MessageBoxInfo info = DescribeMessageBox(box);
    EXPECT_EQ(info.caption, errorCaption);
    EXPECT_EQ(info.text, banner.failedText);
    ASSERT_TRUE(PressButton(box, IDOK));
    EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
    ExpectNothingOfOursRuns();
  }

  for (int s = 0; s < 4; s++)
    ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banners[s].file), pristine[s]));
  ASSERT_TRUE(
      WriteBytes(folder + L"\\" + Widen(banners[0].file), ReadBytes(crashers + L"\\" + readable)));
  CleaningRun run;
  ASSERT_TRUE(StartRealToQuestion(run, folder, stepTimeoutMs))
      << Narrow(readable) << " as a banner";
  EXPECT_TRUE(AnswerNo(run, stepTimeoutMs));
}
