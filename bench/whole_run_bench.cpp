// Whole runs of the real programs, driven from outside the way a user would, through the
// end-to-end driver (driver/driver.h) from staged copies of the program folder:
//   start-up   process start to the confirmation box on the screen, Ordalix.exe beside a bare
//              program that only shows a message box (with and without Ordalix's icon and
//              manifest), runs interleaved;
//   completion the end of the last helper to the dialog being gone and to the result box, with a
//              stand-in Vesk.exe that only sleeps;
//   cost       processor time and peak working set of OrdalixTest.exe over a run with real helpers;
//   Yes        the Yes click to the dialog over the backdrop on the screen, beside a bare program
//              that copies the screen and shows one window, and one that shows the copy in a
//              full-screen window with the dialog above it (alone with "yes", for a second screen
//              size in a session of its own).
// Each figure is printed for a reader and once more as an "@figure" line (bench/figures.h).
//   whole_run_bench.exe [RUNS [yes | start]]   (start: the start-up figures only)
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "driver/driver.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "toolkit/handle.h"

namespace {

const DWORD timeoutMs = 20000;
const unsigned standInSleepMs = 300;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "whole_run_bench: %s\n", what.c_str());
  exit(1);
}

// Processor time, user and kernel, of a process that still runs. Under Wine 8 GetProcessTimes on
// another process reports next to nothing of it (docs/figures.md), while the system's
// process list reads the figures from /proc.
double ProcessorMs(DWORD pid) {
  typedef NTSTATUS(NTAPI * QuerySystem)(ULONG, PVOID, ULONG, PULONG);
  QuerySystem query =
      (QuerySystem)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
  std::vector<char> buffer(1 << 20);
  ULONG got = 0;
  if (!query || query(SystemProcessInformation, buffer.data(), (ULONG)buffer.size(), &got) != 0)
    return -1;
  for (size_t offset = 0;;) {
    const SYSTEM_PROCESS_INFORMATION* entry = (const SYSTEM_PROCESS_INFORMATION*)&buffer[offset];
    if ((DWORD)(ULONG_PTR)entry->UniqueProcessId == pid)
      return double(entry->UserTime.QuadPart + entry->KernelTime.QuadPart) / 10000.0;
    if (!entry->NextEntryOffset) return -1;
    offset += entry->NextEntryOffset;
  }
}

void Press(HWND box, int id) {
  if (!PressButton(box, id)) Fail("the box has no such button");
}

HWND BoxOf(DWORD pid) {
  HWND box = WaitForMessageBox(pid, timeoutMs);
  if (!box) Fail("no message box in time");
  return box;
}

double PeakWorkingSetMB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(process, &memory, sizeof(memory));
  return double(memory.PeakWorkingSetSize) / 1048576.0;
}

void WaitForEnd(AppProcess& app) {
  if (WaitForExit(app, timeoutMs) == STILL_ACTIVE) Fail("a program did not end");
}

struct StartUp {
  double ms, peakMB, modules, cpuMs;
};

// How many modules (the program and its DLLs) a process has loaded.
double ModuleCount(HANDLE process) {
  HMODULE modules[256];
  DWORD bytes = 0;
  if (!EnumProcessModules(process, modules, sizeof(modules), &bytes)) return -1;
  return double(bytes / sizeof(HMODULE));
}

// Process start to a message box on the screen, the peak working set and the modules loaded then;
// the box is then answered No.
StartUp StartUpRun(const std::wstring& exe) {
  double started = NowMs();
  AppProcess app = StartApp(exe);
  if (!app) Fail("cannot start " + Narrow(exe));
  HWND box = BoxOf(app.pid);
  double shown = NowMs() - started;
  StartUp result = {shown, PeakWorkingSetMB(app.process), ModuleCount(app.process),
                    ProcessorMs(app.pid)};
  Press(box, IDNO);
  WaitForEnd(app);
  return result;
}

DWORD WINAPI ShowOwnBox(void*) {
  MessageBoxA(nullptr, "Fertig.", "box", MB_OK | MB_ICONINFORMATION);
  return 0;
}

// How long a message box of this process takes to be on the screen, for comparison with the
// result box: the call on a thread of its own, the poll here.
double OwnBoxMs() {
  double started = NowMs();
  TkHandle thread(CreateThread(nullptr, 0, ShowOwnBox, nullptr, 0, nullptr));
  HWND box = BoxOf(GetCurrentProcessId());
  double shown = NowMs() - started;
  Press(box, IDOK);
  WaitForSingleObject(thread, timeoutMs);
  return shown;
}

// One start of startup_phases.exe copied into the staged folder: its line of phase times.
std::vector<double> PhaseRun(const std::wstring& exe, const std::wstring& folder) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE readPipe, writePipe;
  if (!CreatePipe(&readPipe, &writePipe, &inherit, 0)) Fail("no pipe");
  TkHandle readEnd(readPipe), writeEnd(writePipe);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  PROCESS_INFORMATION info = {};
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                      folder.c_str(), &startup, &info))
    Fail("cannot start " + Narrow(exe));
  TkHandle process(info.hProcess), thread(info.hThread);
  writeEnd.Reset();  // else the pipe never ends
  std::string text;
  char buffer[256];
  DWORD got;
  while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got) text.append(buffer, got);
  WaitForSingleObject(process, timeoutMs);
  std::vector<double> phases;
  for (const char* p = text.c_str(); *p;) {
    char* end;
    double value = strtod(p, &end);
    if (end == p) break;
    phases.push_back(value);
    p = end;
  }
  if (phases.size() != 5) Fail("startup_phases.exe said \"" + text + "\"");
  return phases;
}

struct RunTimes {
  double dialogGone, resultShown;
};

// One run whose plan is a single /128 helper, the stand-in that sleeps standInSleepMs.
RunTimes CompletionRun(const std::wstring& folder) {
  CleaningRun run;
  if (!StartRun(run, folder,
                {{testTotalPhysVariable, "134217728"},
                 {testAvailPhysVariable, "67108864"},
                 {standInSleepMsVariable, std::to_string(standInSleepMs)}},
                timeoutMs) ||
      !WaitForRunWindows(run, timeoutMs) || !WaitForHelpers(run, 1, timeoutMs))
    Fail("the run did not start");
  if (ExitCodeOf(run.helpers[0], timeoutMs) != 0) Fail("the helper did not end");
  FILETIME created, exited, kernel, user;
  GetProcessTimes(run.helpers[0], &created, &exited, &kernel, &user);
  double helperEnd = FileTimeMs(exited), dialogGone = 0, resultShown = 0;
  HWND result = PollUntil(
      timeoutMs,
      [&] {
        if (!dialogGone && (!IsWindow(run.dialog) || !IsWindowVisible(run.dialog)))
          dialogGone = SystemNowMs();
        HWND box = WaitForMessageBox(run.app.pid, 0);
        if (box) resultShown = SystemNowMs();
        return box;
      },
      1);
  if (!result) Fail("no result box");
  if (!dialogGone) dialogGone = resultShown;
  Press(result, IDOK);
  WaitForEnd(run.app);
  return {dialogGone - helperEnd, resultShown - helperEnd};
}

// The Yes click on the question to the dialog over the backdrop on the screen (test build, one
// stand-in helper, then the run is finished as a user would).
double YesToDialogRun(const std::wstring& folder) {
  CleaningRun run;
  if (!StartToQuestion(run, folder,
                       {{testTotalPhysVariable, "134217728"},
                        {testAvailPhysVariable, "67108864"},
                        {standInSleepMsVariable, std::to_string(standInSleepMs)}},
                       timeoutMs))
    Fail("no question");
  double yes = NowMs();
  Press(run.question, IDYES);
  if (!WaitForRunWindows(run, timeoutMs)) Fail("no dialog");
  double shown = NowMs() - yes;
  Press(BoxOf(run.app.pid), IDOK);
  WaitForEnd(run.app);
  return shown;
}

// The same for a bare program: Yes to its 500 x 400 window on the screen.
double BareYesToWindowRun(const std::wstring& exe) {
  AppProcess app = StartApp(exe);
  if (!app) Fail("cannot start " + Narrow(exe));
  HWND box = BoxOf(app.pid);
  double yes = NowMs();
  Press(box, IDYES);
  HWND window = WaitForWindow(app.pid, "BareBackdrop", timeoutMs);
  if (!window) Fail("the bare program showed no window");
  double shown = NowMs() - yes;
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForEnd(app);
  return shown;
}

// The Yes click to the dialog on the screen, Ordalix beside the two bare programs.
void YesToDialog(const std::wstring& standIn, int runs) {
  std::wstring oneWindow = BuildTreePath(ORDALIX_BARE_BACKDROP);
  std::wstring twoWindows = BuildTreePath(ORDALIX_BARE_BACKDROP_TWO);
  YesToDialogRun(standIn);
  BareYesToWindowRun(oneWindow);
  BareYesToWindowRun(twoWindows);
  std::vector<double> ordalix, one, two;
  for (int i = 0; i < runs; i++) {  // interleaved, so that drift hits all alike
    ordalix.push_back(YesToDialogRun(standIn));
    one.push_back(BareYesToWindowRun(oneWindow));
    two.push_back(BareYesToWindowRun(twoWindows));
  }
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  printf("Yes to the dialog on the screen, %d x %d, medians (max), ms:\n", width, height);
  printf("  OrdalixTest.exe: dialog over the backdrop   %7.1f (%6.1f)\n", Median(ordalix),
         Max(ordalix));
  printf("  bare program: screen copy + one window      %7.1f (%6.1f)\n", Median(one), Max(one));
  printf("  bare program: screen copy + both windows    %7.1f (%6.1f)\n", Median(two), Max(two));
  printf("  Ordalix / both windows (its own cost)       %7.2f\n", Median(ordalix) / Median(two));
  printf("  Ordalix / one window                        %7.2f\n\n", Median(ordalix) / Median(one));
  std::string key = "yes." + std::to_string(width) + "x" + std::to_string(height) + ".";
  PrintFigure(key + "ordalix", Median(ordalix));
  PrintFigure(key + "one", Median(one));
  PrintFigure(key + "two", Median(two));
  PrintFigure(key + "ratio.two", Median(ordalix) / Median(two));
  PrintFigure(key + "ratio.one", Median(ordalix) / Median(one));
}

struct Cost {
  double cpuMs, wallMs, peakMB;
};

// A whole run with real helpers (two of 512 MB); processor time and peak working set are read
// while the result box is up, the run's work all done.
Cost CostRun(const std::wstring& folder) {
  CleaningRun run;
  if (!StartRun(run, folder, {{testAvailPhysVariable, "536870912"}}, timeoutMs))
    Fail("the run did not start");
  HWND result = BoxOf(run.app.pid);
  double peak = PeakWorkingSetMB(run.app.process), processor = ProcessorMs(run.app.pid);
  Press(result, IDOK);
  WaitForEnd(run.app);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(run.app.process, &created, &exited, &kernel, &user);
  return {processor, FileTimeMs(exited) - FileTimeMs(created), peak};
}

// Process start to the confirmation box: Ordalix.exe beside the bare boxes. Gives Ordalix.exe's
// median peak working set at its box.
double StartUpBench(const std::wstring& ordalix, int runs) {
  const struct {
    const char* name;
    const char* key;
    std::wstring exe;
  } programs[] = {
      {"Ordalix.exe", "ordalix", ordalix},
      {"bare box", "bare", BuildTreePath(ORDALIX_BARE_BOX)},
      {"bare box, Ordalix's manifest", "manifest", BuildTreePath(ORDALIX_BARE_BOX_V6)},
      {"  and Ordalix's caption, text", "texts", BuildTreePath(ORDALIX_BARE_BOX_TEXTS)}};
  const int count = sizeof(programs) / sizeof(programs[0]);
  std::vector<double> startMs[count], startPeak[count], startModules[count], roundRatio[count],
      startCpu[count];
  for (const auto& program : programs)
    StartUpRun(program.exe);  // the first start pays for the disk cache
  // In rounds of one start each, every other round in the opposite order, so that drift in the
  // machine's load and whatever one start leaves to the next hit all alike; each round gives its
  // own ratios too, whose median a burst of load in a few rounds does not move.
  for (int i = 0; i < runs; i++) {
    double ms[count];
    for (int k = 0; k < count; k++) {
      int p = i % 2 ? count - 1 - k : k;
      StartUp s = StartUpRun(programs[p].exe);
      ms[p] = s.ms;
      startMs[p].push_back(s.ms);
      startPeak[p].push_back(s.peakMB);
      startModules[p].push_back(s.modules);
      startCpu[p].push_back(s.cpuMs);
    }
    for (int p = 1; p < count; p++) roundRatio[p].push_back(ms[0] / ms[p]);
  }
  printf("start-up to the confirmation box, medians of %d rounds:\n", runs);
  printf("  %-30s %8s   %10s   %10s   %11s   %7s   %9s\n", "", "ms", "Ordalix/it", "per round",
         "peak memory", "modules", "processor");
  for (int p = 0; p < count; p++) {
    printf("  %-30s %8.1f", programs[p].name, Median(startMs[p]));
    if (p == 0)
      printf("   %10s   %10s", "", "");
    else
      printf("   %10.2f   %10.2f", Median(startMs[0]) / Median(startMs[p]), Median(roundRatio[p]));
    printf("   %8.1f MB   %7.0f   %6.1f ms\n", Median(startPeak[p]), Median(startModules[p]),
           Mean(startCpu[p]));
    std::string key = std::string("start.") + programs[p].key;
    PrintFigure(key + ".ms", Median(startMs[p]));
    PrintFigure(key + ".modules", Median(startModules[p]));
    PrintFigure(key + ".cpu", Mean(startCpu[p]));
    if (p > 0) PrintFigure(key + ".ratio", Median(roundRatio[p]));
  }
  printf(
      "  (Ordalix/it: ratio of the medians; per round: median of the ratios within a round;\n"
      "   modules: the program and the DLLs loaded when its box is up; processor: its mean\n"
      "   processor time by then, which the system counts in steps of 10 ms under Wine)\n\n");
  return Median(startPeak[0]);
}

// Ordalix's own steps before the question, in a copy built like it in a staged folder.
void PhaseBench(int runs) {
  std::wstring phaseFolder = StageFolder(L"bench_phases", false);
  std::wstring phaseExe = phaseFolder + L"\\startup_phases.exe";
  if (!CopyFileW(BuildTreePath(ORDALIX_STARTUP_PHASES).c_str(), phaseExe.c_str(), FALSE))
    Fail("cannot stage startup_phases.exe");
  const char* phaseNames[] = {"process creation to WinMain", "system DLLs (TkSetUp)",
                              "common controls (TkSetUp)", "lock, helper file, memory",
                              "four banners (LoadBanners)"};
  std::vector<double> phaseMs[5];
  PhaseRun(phaseExe, phaseFolder);
  for (int i = 0; i < runs; i++) {
    std::vector<double> phases = PhaseRun(phaseExe, phaseFolder);
    for (int p = 0; p < 5; p++) phaseMs[p].push_back(phases[p]);
  }
  printf("Ordalix's start-up before the question, step by step, medians (ms):\n");
  for (int p = 0; p < 5; p++) {
    printf("  %-30s %8.2f\n", phaseNames[p], Median(phaseMs[p]));
    PrintFigure("phase." + std::to_string(p + 1), Median(phaseMs[p]));
  }
  printf("\n");
}

// The last helper's end to the dialog gone and to the result box.
void CompletionBench(const std::wstring& standIn, int runs) {
  std::vector<double> gone, shown, ownBox;
  for (int i = 0; i < runs; i++) {
    RunTimes t = CompletionRun(standIn);
    gone.push_back(t.dialogGone);
    shown.push_back(t.resultShown);
    ownBox.push_back(OwnBoxMs());
  }
  printf("completion, from the last helper's end (one stand-in helper of %u ms), ms:\n",
         standInSleepMs);
  printf("  dialog gone                      median %6.1f   max %6.1f\n", Median(gone), Max(gone));
  printf("  result box on the screen         median %6.1f   max %6.1f\n", Median(shown),
         Max(shown));
  printf(
      "  beside it, MessageBoxA to its box median %6.1f   max %6.1f   (a box of the bench's "
      "own)\n\n",
      Median(ownBox), Max(ownBox));
  PrintFigure("completion.gone", Median(gone));
  PrintFigure("completion.result", Median(shown));
  PrintFigure("completion.ownbox", Median(ownBox));
}

// Processor time and peak working set over a run with real helpers, beside the peak at the box.
void CostBench(const std::wstring& realTest, int runs, double peakAtBoxMB) {
  int costRuns = std::max(1, std::min(runs, 3));
  std::vector<double> cpu, wall, peak;
  for (int i = 0; i < costRuns; i++) {
    Cost c = CostRun(realTest);
    cpu.push_back(c.cpuMs);
    wall.push_back(c.wallMs);
    peak.push_back(c.peakMB);
  }
  printf("cost of OrdalixTest.exe over a whole run (two real /512 helpers), median of %d:\n",
         costRuns);
  printf(
      "  processor time                   %7.0f ms of %.0f ms run time (%.0f %%; the worker polls "
      "while the\n"
      "                                   helpers run)\n",
      Median(cpu), Median(wall), 100 * Median(cpu) / Median(wall));
  printf("  peak working set                 %7.1f MB (%.1f MB at the confirmation box)\n",
         Median(peak), peakAtBoxMB);
  PrintFigure("cost.cpu", Median(cpu));
  PrintFigure("cost.wall", Median(wall));
  PrintFigure("cost.peak", Median(peak));
  PrintFigure("cost.peakatbox", peakAtBoxMB);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  setvbuf(stdout, nullptr, _IONBF, 0);
  SetDriverFailureHandler([](const std::string& what) { Fail(what); });
  // Every millisecond: a poll without any pause keeps the wineserver so busy that it slows down
  // the very program being watched.
  SetPollInterval(1);
  std::wstring standIn = StageFolder(L"bench_stand_in", true);
  UseHelper(standIn, ORDALIX_STAND_IN_HELPER);
  if (argc > 2 && std::string(argv[2]) == "yes") {
    YesToDialog(standIn, runs);
    return 0;
  }
  std::wstring ordalix = AppExePath(StageFolder(L"bench_ordalix", false), false);
  std::wstring realTest = StageFolder(L"bench_real", true);
  printf("screen %d x %d, %d runs\n\n", GetSystemMetrics(SM_CXSCREEN),
         GetSystemMetrics(SM_CYSCREEN), runs);
  double peakAtBoxMB = StartUpBench(ordalix, runs);
  if (argc > 2 && std::string(argv[2]) == "start") return 0;
  PhaseBench(runs);
  CompletionBench(standIn, runs);
  YesToDialog(standIn, runs);
  CostBench(realTest, runs, peakAtBoxMB);
  return 0;
}
