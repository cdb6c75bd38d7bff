// Fault drills: broken helpers, impatient users, other programs and damaged banners. Whatever
// happens, the run never hangs, shows no box but its own, ends with exit code 0 and leaves no
// process of ours behind. Also what the run frees: its images and the backdrop view.
#include <gtest/gtest.h>
#include <stdio.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/banners.h"
#include "frontend/texts.h"

namespace {

const DWORD timeoutMs = 10000;

// Nothing of ours runs any more, from the process list; waits up to `patienceMs` for it.
void ExpectNothingOfOursRuns(DWORD patienceMs = 3000) {
  const wchar_t* names[] = {L"Vesk.exe", L"Ordalix.exe", L"OrdalixTest.exe"};
  DWORD start = GetTickCount();
  for (;;) {
    size_t left = 0;
    for (const wchar_t* name : names) left += ProcessIdsNamed(name).size();
    if (left == 0) return;
    if (GetTickCount() - start > patienceMs) break;
    Sleep(20);
  }
  for (const wchar_t* name : names)
    EXPECT_EQ(ProcessIdsNamed(name).size(), 0u) << "still running: " << Narrow(name);
}

// "Abbrechen", then Yes: the program and every helper end at once.
void ExpectCancelEndsEverything(CleaningRun& run) {
  ASSERT_TRUE(PressButton(run.dialog, 8));
  HWND question = WaitForMessageBox(run.app.pid, timeoutMs);
  ASSERT_TRUE(question);
  EXPECT_EQ(MessageBoxText(question), cancelQuestionText);
  ASSERT_TRUE(PressButton(question, IDYES));
  EXPECT_EQ(WaitForExit(run.app, timeoutMs), 0u);
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, timeoutMs), 0xFFFFFFFFu);
  ExpectNothingOfOursRuns();
}

void ReplaceByFolder(const std::wstring& path) {
  ASSERT_TRUE(RemovePath(path));
  ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
}

}  // namespace

// A helper that cannot be started or that crashes: the run goes through to the result box as if
// it had ended. One that never ends: only a confirmed cancel ends it, with 0xFFFFFFFF.
TEST(FaultDrills, BrokenHelperNeverHangsTheRun) {
  const struct {
    const char* name;
    std::function<void(const std::wstring& folder)> prepare;
    bool endless;
  } cases[] = {
      {"Vesk.exe a folder", [](const std::wstring& f) { ReplaceByFolder(f + L"\\Vesk.exe"); },
       false},
      {"Vesk.exe of 0 bytes",
       [](const std::wstring& f) { ASSERT_TRUE(WriteBytes(f + L"\\Vesk.exe", "")); }, false},
      {"Vesk.exe no program",
       [](const std::wstring& f) {
         ASSERT_TRUE(WriteBytes(f + L"\\Vesk.exe", "This is no program.\r\n"));
       },
       false},
      {"Vesk.exe crashes at once",
       [](const std::wstring& f) {
         ASSERT_TRUE(UseHelper(f, ORDALIX_CRASHING_HELPER));
         AppProcess helper = StartCommandLine(f + L"\\Vesk.exe", L"\"Vesk.exe\" /512", f);
         ASSERT_EQ(WaitForExit(helper, timeoutMs), (DWORD)EXCEPTION_ACCESS_VIOLATION);
       },
       false},
      {"Vesk.exe never ends",
       [](const std::wstring& f) { ASSERT_TRUE(UseHelper(f, ORDALIX_STAND_IN_HELPER)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring folder = StageFolder(L"drill_helper", true);
    c.prepare(folder);
    if (HasFatalFailure()) return;
    CleaningRun run;
    // Memory in use 512 MB before and after.
    ASSERT_TRUE(StartRun(
        run, folder,
        {{"ORDALIX_TEST_AVAIL_PHYS", "536870912"}, {"ORDALIX_CHILD_SLEEP_MS", "4294967295"}},
        timeoutMs));
    if (c.endless) {
      ASSERT_TRUE(WaitForRunWindows(run, timeoutMs) && WaitForHelpers(run, 2, timeoutMs));
      Sleep(500);
      HWND box = WaitForMessageBox(run.app.pid, 0);
      EXPECT_EQ(box, (HWND)0) << MessageBoxText(box);
      ExpectCancelEndsEverything(run);
      continue;
    }
    HWND result = WaitForMessageBox(run.app.pid, timeoutMs);
    ASSERT_TRUE(result) << "no result; exit code " << WaitForExit(run.app, 0);
    EXPECT_EQ(MessageBoxText(result), nothingFreedText);
    EXPECT_EQ(CountMessageBoxes(run.app.pid), 1);
    ASSERT_TRUE(PressButton(result, IDOK));
    EXPECT_EQ(WaitForExit(run.app, timeoutMs), 0u);
    ExpectNothingOfOursRuns();
  }
}

// Two clicks on "Abbrechen" in quick succession, with the real mouse: one question, and the run
// goes on after No as before; then Yes ends it. Under Wine 8, two posted BM_CLICKs ask twice,
// because the second reaches the button inside the question's modal loop; mouse clicks do not
// reach the dialog while the question has it disabled.
TEST(FaultDrills, TwoQuickClicksOnCancelAskOnce) {
  CleaningRun run;
  std::wstring folder = StageFolder(L"drill_clicks", true);
  ASSERT_TRUE(UseHelper(folder, ORDALIX_STAND_IN_HELPER));
  ASSERT_TRUE(StartRun(run, folder, {{"ORDALIX_CHILD_SLEEP_MS", "60000"}}, timeoutMs));
  ASSERT_TRUE(WaitForRunWindows(run, timeoutMs) && WaitForHelpers(run, 2, timeoutMs));
  Sleep(300);
  RECT button;
  GetWindowRect(GetDlgItem(run.dialog, 8), &button);
  LONG x = (button.left + button.right) / 2 * 65536 / GetSystemMetrics(SM_CXSCREEN);
  LONG y = (button.top + button.bottom) / 2 * 65536 / GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> clicks;
  for (DWORD flags : {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
                      MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    clicks.push_back(input);
  }
  ASSERT_EQ(SendInput((UINT)clicks.size(), clicks.data(), sizeof(INPUT)), clicks.size());

  HWND question = WaitForMessageBox(run.app.pid, timeoutMs);
  ASSERT_TRUE(question) << "no question";
  Sleep(500);
  EXPECT_EQ(CountMessageBoxes(run.app.pid), 1);
  EXPECT_EQ(MessageBoxText(question), cancelQuestionText);
  ASSERT_TRUE(PressButton(question, IDNO));
  ASSERT_TRUE(WaitUntilGone(question, timeoutMs));
  Sleep(500);
  HWND again = WaitForMessageBox(run.app.pid, 0);
  EXPECT_EQ(again, (HWND)0) << "asked again: " << MessageBoxText(again);
  EXPECT_TRUE(IsWindowVisible(run.dialog));
  for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), STILL_ACTIVE);
  ExpectCancelEndsEverything(run);
}

// Another program closes the dialog while the real Vesk.exe "/128" runs: the program ends at
// once, without waiting for the helper, and the helper ends by itself.
TEST(FaultDrills, CloseEventFromAnotherProgramLeavesTheHelperToItsEnd) {
  CleaningRun run;
  ASSERT_TRUE(StartRun(run, StageFolder(L"drill_close", true),
                       {{"ORDALIX_TEST_TOTAL_PHYS", "134217728"}}, timeoutMs));
  ASSERT_TRUE(WaitForRunWindows(run, timeoutMs) && WaitForHelpers(run, 1, timeoutMs));
  // Held, the helper cannot end before the program, however late the program ends: one that
  // waited for it would not end at all, one that ended it leaves it killed.
  EXPECT_GT(HoldProcess(run.helpers[0], true), 0);
  DWORD closed = GetTickCount();
  PostMessageW(run.dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForExit(run.app, timeoutMs), 0u);
  DWORD programEnded = GetTickCount();
  EXPECT_EQ(ExitCodeOf(run.helpers[0], 0), STILL_ACTIVE) << "the helper was ended with the program";
  HoldProcess(run.helpers[0], false);
  EXPECT_EQ(ExitCodeOf(run.helpers[0], timeoutMs), 0u) << "the helper did not end by itself";
  printf("close event: program ended after %lu ms\n", programEnded - closed);
  ExpectNothingOfOursRuns();
}

namespace {

size_t ChunkLength(const std::string& png, size_t at) {
  return (size_t)(unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 |
         (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
}

// Offset of the first chunk of that type: length, type, data, CRC.
size_t FindChunk(const std::string& png, const char* type) {
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + ChunkLength(png, at))
    if (png.compare(at + 4, 4, type) == 0) return at;
  ADD_FAILURE() << "no chunk " << type;
  return 0;
}

// Writes `values` into the file from byte `at` on (inside IHDR) and mends the chunk's CRC, so that
// only the header's values are wrong.
std::function<void(std::string&)> SetHeaderBytes(size_t at, std::string values) {
  return [=](std::string& png) {
    png.replace(at, values.size(), values);
    uLong crc = crc32(0, (const Bytef*)png.data() + 12, 17);
    for (int i = 0; i < 4; i++) png[29 + i] = (char)(crc >> (24 - 8 * i));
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
  damaged("bad IDAT CRC", [](std::string& png) {
    size_t idat = FindChunk(png, "IDAT");
    png[idat + 12 + ChunkLength(png, idat) - 1] ^= 1;
  });
  damaged("colour type 1", SetHeaderBytes(25, "\x01"));
  damaged("colour type 9", SetHeaderBytes(25, "\x09"));
  damaged("bit depth 0", SetHeaderBytes(24, std::string(1, 0)));
  damaged("bit depth 3", SetHeaderBytes(24, "\x03"));
  damaged("bit depth 99", SetHeaderBytes(24, "\x63"));
  damaged("no IDAT", [](std::string& png) {
    size_t idat = FindChunk(png, "IDAT");
    png.erase(idat, 12 + ChunkLength(png, idat));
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
    HWND box = WaitForMessageBox(app.pid, timeoutMs);
    ASSERT_TRUE(box) << "no box; exit code " << WaitForExit(app, 0);
    MessageBoxInfo info = DescribeMessageBox(box);
    EXPECT_EQ(info.caption, errorCaption);
    EXPECT_EQ(info.text, banner.failedText);
    ASSERT_TRUE(PressButton(box, IDOK));
    EXPECT_EQ(WaitForExit(app, timeoutMs), 0u);
    ExpectNothingOfOursRuns();
  }

  for (int s = 0; s < 4; s++)
    ASSERT_TRUE(WriteBytes(folder + L"\\" + Widen(banners[s].file), pristine[s]));
  ASSERT_TRUE(
      WriteBytes(folder + L"\\" + Widen(banners[0].file), ReadBytes(crashers + L"\\" + readable)));
  AppProcess app = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(app);
  HWND box = WaitForMessageBox(app.pid, timeoutMs);
  ASSERT_TRUE(box) << "no box; exit code " << WaitForExit(app, 0);
  EXPECT_EQ(MessageBoxText(box), confirmationText) << Narrow(readable) << " as a banner";
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(app, timeoutMs), 0u);
}

namespace {

// One line of the test build's report: "<point> gdi N user N images 11111 view 1".
struct RunPoint {
  std::string point;
  unsigned long gdi = 0, user = 0;
  std::string images;  // images 1 to 5, '1' while the bitmap exists
  int view = -1;       // gadget 1
};

std::vector<RunPoint> ReadReport(const std::wstring& path) {
  std::vector<RunPoint> points;
  std::string text = ReadBytes(path);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    char point[32], images[8];
    RunPoint p;
    if (sscanf(text.substr(at, end - at).c_str(), "%31s gdi %lu user %lu images %7s view %d", point,
               &p.gdi, &p.user, images, &p.view) == 5) {
      p.point = point;
      p.images = images;
    }
    points.push_back(p);
  }
  return points;
}

// The report's lines of one kind: "query" (each memory query) or "start" (each helper start).
std::vector<RunPoint> PointsNamed(const std::vector<RunPoint>& points, const std::string& kind) {
  std::vector<RunPoint> named;
  for (const RunPoint& p : points)
    if (p.point.compare(0, kind.size(), kind) == 0) named.push_back(p);
  return named;
}

// A run of the test build with the stand-in helper from a fresh folder, whose report goes into
// folder\report.txt (`report`).
bool StartReportedRun(CleaningRun& run, const wchar_t* name, Env env, std::wstring* report) {
  std::wstring folder = StageFolder(name, true);
  *report = folder + L"\\report.txt";
  env.push_back({"ORDALIX_TEST_REPORT", Narrow(*report)});
  return UseHelper(folder, ORDALIX_STAND_IN_HELPER) && StartRun(run, folder, env, timeoutMs);
}

// 8 GB: sixteen helpers.
const char* const sixteenHelpers = "8589934592";

}  // namespace

// The run gives back what it made: by snapshotAfter the five images' bitmaps and the backdrop
// view are gone. Prints the program's GDI and USER object counts (Wine 8 reports 0 for both).
TEST(FaultDrills, FinishedRunHasFreedItsImagesAndBackdropView) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"drill_leaks", {{"ORDALIX_CHILD_SLEEP_MS", "300"}}, &report));
  HWND result = WaitForMessageBox(run.app.pid, timeoutMs);
  ASSERT_TRUE(result) << "no result";
  ASSERT_TRUE(PressButton(result, IDOK));
  EXPECT_EQ(WaitForExit(run.app, timeoutMs), 0u);
  ExpectNothingOfOursRuns();

  // One line per memory query: the start-up check, snapshotBefore, the worker's, snapshotAfter.
  const struct {
    const char* point;
    const char* images;
    int view;
  } expected[] = {{"query1", "00000", 0},
                  {"query2", "11111", 1},
                  {"query3", "11111", 1},
                  {"query4", "00000", 0}};
  std::vector<RunPoint> points = PointsNamed(ReadReport(report), "query");
  ASSERT_EQ(points.size(), 4u) << ReadBytes(report);
  for (size_t i = 0; i < 4; i++) {
    SCOPED_TRACE(expected[i].point);
    EXPECT_EQ(points[i].point, expected[i].point);
    EXPECT_EQ(points[i].images, expected[i].images);
    EXPECT_EQ(points[i].view, expected[i].view);
    printf("%-8s GDI objects %lu, USER objects %lu\n", expected[i].point, points[i].gdi,
           points[i].user);
  }
  if (points[1].gdi > 0) {  // Windows counts
    EXPECT_LT(points[3].gdi, points[1].gdi);
    EXPECT_LT(points[3].user, points[1].user);
  }
}

// "Abbrechen" and Yes while the worker is still starting helpers, each start slowed to 200 ms:
// the worker is stopped before the helpers are ended, so that none is started behind the ending
// and left running after the program.
TEST(FaultDrills, CancelInTheStartPhaseLeavesNoHelperRunning) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"drill_cancel_starts",
                               {{"ORDALIX_TEST_TOTAL_PHYS", sixteenHelpers},
                                {"ORDALIX_TEST_START_MS", "200"},
                                {"ORDALIX_CHILD_SLEEP_MS", "60000"}},
                               &report));
  ASSERT_TRUE(WaitForRunWindows(run, timeoutMs) && WaitForHelpers(run, 2, timeoutMs));
  ExpectCancelEndsEverything(run);
  size_t starts = PointsNamed(ReadReport(report), "start").size();
  EXPECT_GE(starts, 2u);
  EXPECT_LT(starts, 16u) << "the cancel came after the start phase";
}

// Close events timed across the start phase of sixteen helpers: the program ends at once, and
// each helper it started runs to its own end with exit code 0; none is left that never ends.
TEST(FaultDrills, CloseEventInTheStartPhaseLeavesEveryHelperToItsEnd) {
  double longestMs = 0;
  int closesInTheStartPhase = 0;
  for (DWORD offsetMs : {0, 40, 80, 120, 160, 200}) {
    SCOPED_TRACE("WM_CLOSE " + std::to_string(offsetMs) + " ms after the dialog showed");
    CleaningRun run;
    std::wstring report;
    ASSERT_TRUE(StartReportedRun(
        run, L"drill_close_starts",
        {{"ORDALIX_TEST_TOTAL_PHYS", sixteenHelpers}, {"ORDALIX_CHILD_SLEEP_MS", "400"}}, &report));
    ASSERT_TRUE(WaitForRunWindows(run, timeoutMs));
    Sleep(offsetMs);
    double closed = NowMs(), ended = 0;
    PostMessageW(run.dialog, WM_CLOSE, 0, 0);
    // Each helper is opened while it runs, until the program and every helper have gone. A
    // helper just made is listed only once its image is known, maybe after the program's end:
    // the watch goes on until it has seen as many helpers as the report names starts.
    std::vector<DWORD> seen;
    size_t starts = 0;
    while (NowMs() - closed < timeoutMs) {
      std::vector<DWORD> running = ProcessIdsNamed(L"Vesk.exe");
      for (DWORD pid : running) {
        if (std::find(seen.begin(), seen.end(), pid) != seen.end()) continue;
        seen.push_back(pid);
        run.helpers.push_back(OpenForExitCode(pid));
      }
      if (!ended && WaitForSingleObject(run.app.process, 0) == WAIT_OBJECT_0) ended = NowMs();
      if (ended) starts = PointsNamed(ReadReport(report), "start").size();
      if (ended && running.empty() && seen.size() >= starts) break;
      Sleep(2);
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(WaitForExit(run.app, 0), 0u);
    longestMs = std::max(longestMs, ended - closed);
    if (starts < 16) closesInTheStartPhase++;
    EXPECT_EQ(run.helpers.size(), starts) << "each start begun made one helper";
    for (HANDLE helper : run.helpers) EXPECT_EQ(ExitCodeOf(helper, 0), 0u) << "not by itself";
    ExpectNothingOfOursRuns(0);
    printf("close %3lu ms after the dialog: %2zu of 16 starts begun, program ended after %.1f ms\n",
           offsetMs, starts, ended - closed);
  }
  EXPECT_GT(closesInTheStartPhase, 0) << "no close came in the start phase";
  printf("longest from the close to the program's end: %.1f ms\n", longestMs);
}
