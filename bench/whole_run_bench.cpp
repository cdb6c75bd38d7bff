// Whole runs of the real programs, driven from outside the way a user would:
//   start-up   process start to the confirmation box on the screen, Ordalix.exe beside a bare
//              program that only shows a message box (with and without Ordalix's icon and
//              manifest), runs interleaved;
//   completion the end of the last helper to the dialog being gone and to the result box, with a
//              stand-in Vesk.exe that only sleeps;
//   cost       processor time and peak working set of OrdalixTest.exe over a run with real helpers.
//   whole_run_bench.exe ORDALIX_DIR STAND_IN_DIR REAL_TEST_DIR BARE_BOX BARE_BOX_V6 [RUNS]
// ORDALIX_DIR holds Ordalix.exe; the two test folders hold OrdalixTest.exe, Grafiken and a Vesk.exe
// (the stand-in, or the real one).
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const DWORD timeoutMs = 20000;
const unsigned standInSleepMs = 300;

double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double FileTimeMs(const FILETIME& t) {
  return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
}

// Wall clock in the same base as the exit times that GetProcessTimes gives.
double SystemMs() {
  typedef void(WINAPI * PreciseTime)(FILETIME*);
  static PreciseTime precise = (PreciseTime)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                  "GetSystemTimePreciseAsFileTime");
  FILETIME now;
  if (precise)
    precise(&now);
  else
    GetSystemTimeAsFileTime(&now);
  return FileTimeMs(now);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

[[noreturn]] void Fail(const char* what) {
  fprintf(stderr, "whole_run_bench: %s\n", what);
  exit(1);
}

struct Process {
  HANDLE handle = nullptr;
  DWORD pid = 0;
  ~Process() {
    if (!handle) return;
    if (WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
};

void Start(Process& process, const std::string& exe) {
  std::string folder = exe.substr(0, exe.find_last_of('\\'));
  std::string line = "\"" + exe + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info)) {
    fprintf(stderr, "cannot start %s: error %lu\n", exe.c_str(), GetLastError());
    exit(1);
  }
  CloseHandle(info.hThread);
  process.handle = info.hProcess;
  process.pid = info.dwProcessId;
}

void WaitForEnd(Process& process) {
  if (WaitForSingleObject(process.handle, timeoutMs) != WAIT_OBJECT_0)
    Fail("a program did not end");
}

DWORD OwnerPid(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// A visible message box of the process other than `other`, or null.
HWND MessageBoxOf(DWORD pid, HWND other = nullptr) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w;
       w = FindWindowExA(nullptr, w, "#32770", nullptr))
    if (w != other && OwnerPid(w) == pid && IsWindowVisible(w)) return w;
  return nullptr;
}

// The progress dialog: the program's window that has an owner (the backdrop).
HWND DialogOf(DWORD pid) {
  for (HWND w = FindWindowExA(nullptr, nullptr, "OrdalixWindow", nullptr); w;
       w = FindWindowExA(nullptr, w, "OrdalixWindow", nullptr))
    if (OwnerPid(w) == pid && IsWindowVisible(w) && GetWindow(w, GW_OWNER)) return w;
  return nullptr;
}

DWORD PidNamed(const char* exeName) {
  DWORD found = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, exeName) == 0) found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}

// Processor time, user and kernel, of a process that still runs. Tested on Wine 8: GetProcessTimes
// on another process reports next to nothing of it (0 ms for a process that had spun a second on
// a second thread), while the system's process list reads the figures from /proc.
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

// Polls every millisecond: a poll without any pause keeps the wineserver so busy that it slows
// down the very program being watched.
template <class F>
auto PollFor(F probe) -> decltype(probe()) {
  double start = NowMs();
  for (;;) {
    auto found = probe();
    if (found) return found;
    if (NowMs() - start > timeoutMs) Fail("nothing showed up in time");
    Sleep(1);
  }
}

void Press(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  if (!button) Fail("the box has no such button");
  PostMessageA(button, BM_CLICK, 0, 0);
}

double PeakWorkingSetMB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(process, &memory, sizeof(memory));
  return double(memory.PeakWorkingSetSize) / 1048576.0;
}

struct StartUp {
  double ms, peakMB;
};

// Process start to a message box on the screen, and the peak working set then; the box is then
// answered No.
StartUp StartUpRun(const std::string& exe) {
  Process app;
  double started = NowMs();
  Start(app, exe);
  HWND box = PollFor([&] { return MessageBoxOf(app.pid); });
  StartUp result = {NowMs() - started, PeakWorkingSetMB(app.handle)};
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
  HANDLE thread = CreateThread(nullptr, 0, ShowOwnBox, nullptr, 0, nullptr);
  HWND box = PollFor([] { return MessageBoxOf(GetCurrentProcessId()); });
  double shown = NowMs() - started;
  Press(box, IDOK);
  WaitForSingleObject(thread, timeoutMs);
  CloseHandle(thread);
  return shown;
}

struct RunTimes {
  double dialogGone, resultShown;
};

// One run whose plan is a single /128 helper, the stand-in that sleeps standInSleepMs.
RunTimes CompletionRun(const std::string& exe) {
  Process app;
  Start(app, exe);
  HWND question = PollFor([&] { return MessageBoxOf(app.pid); });
  Press(question, IDYES);
  HWND dialog = PollFor([&] { return DialogOf(app.pid); });
  HANDLE helper = PollFor([&] {
    DWORD pid = PidNamed("Vesk.exe");
    return pid ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
  });
  if (WaitForSingleObject(helper, timeoutMs) != WAIT_OBJECT_0) Fail("the helper did not end");
  FILETIME created, exited, kernel, user;
  GetProcessTimes(helper, &created, &exited, &kernel, &user);
  CloseHandle(helper);
  double helperEnd = FileTimeMs(exited), dialogGone = 0, resultShown = 0;
  HWND result = nullptr;
  for (double start = NowMs(); !result; Sleep(1)) {
    if (!dialogGone && (!IsWindow(dialog) || !IsWindowVisible(dialog))) dialogGone = SystemMs();
    if ((result = MessageBoxOf(app.pid, question))) resultShown = SystemMs();
    if (NowMs() - start > timeoutMs) Fail("no result box");
  }
  if (!dialogGone) dialogGone = resultShown;
  Press(result, IDOK);
  WaitForEnd(app);
  return {dialogGone - helperEnd, resultShown - helperEnd};
}

struct Cost {
  double cpuMs, wallMs, peakMB;
};

// A whole run with real helpers; processor time and peak working set are read while the result
// box is up, the run's work all done.
Cost CostRun(const std::string& exe) {
  Process app;
  Start(app, exe);
  HWND question = PollFor([&] { return MessageBoxOf(app.pid); });
  Press(question, IDYES);
  HWND result = PollFor([&] { return MessageBoxOf(app.pid, question); });
  double peak = PeakWorkingSetMB(app.handle), processor = ProcessorMs(app.pid);
  Press(result, IDOK);
  WaitForEnd(app);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(app.handle, &created, &exited, &kernel, &user);
  return {processor, FileTimeMs(exited) - FileTimeMs(created), peak};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr,
            "usage: whole_run_bench ORDALIX_DIR STAND_IN_DIR REAL_TEST_DIR BARE_BOX BARE_BOX_V6 "
            "[RUNS]\n");
    return 2;
  }
  std::string ordalix = std::string(argv[1]) + "\\Ordalix.exe";
  std::string standIn = std::string(argv[2]) + "\\OrdalixTest.exe";
  std::string realTest = std::string(argv[3]) + "\\OrdalixTest.exe";
  std::string bare = argv[4], bareV6 = argv[5];
  int runs = argc > 6 ? std::max(1, atoi(argv[6])) : 15;
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("screen %d x %d, %d runs\n\n", GetSystemMetrics(SM_CXSCREEN),
         GetSystemMetrics(SM_CYSCREEN), runs);

  const struct {
    const char* name;
    std::string exe;
  } programs[] = {
      {"Ordalix.exe", ordalix}, {"bare box", bare}, {"bare box, Ordalix's manifest", bareV6}};
  std::vector<double> startMs[3], startPeak[3];
  for (const auto& program : programs)
    StartUpRun(program.exe);        // the first start pays for the disk cache
  for (int i = 0; i < runs; i++) {  // interleaved, so that drift hits all alike
    for (int p = 0; p < 3; p++) {
      StartUp s = StartUpRun(programs[p].exe);
      startMs[p].push_back(s.ms);
      startPeak[p].push_back(s.peakMB);
    }
  }
  printf("start-up to the confirmation box, medians:\n");
  printf("  %-30s %8s   %10s   %11s\n", "", "ms", "Ordalix/it", "peak memory");
  for (int p = 0; p < 3; p++) {
    printf("  %-30s %8.1f", programs[p].name, Median(startMs[p]));
    if (p == 0)
      printf("   %10s", "");
    else
      printf("   %10.2f", Median(startMs[0]) / Median(startMs[p]));
    printf("   %8.1f MB\n", Median(startPeak[p]));
  }
  printf("  (target: Ordalix.exe at most 1.2 times the bare box)\n\n");

  SetEnvironmentVariableA("ORDALIX_TEST_TOTAL_PHYS", "134217728");  // 1 unit: one /128 helper
  SetEnvironmentVariableA("ORDALIX_TEST_AVAIL_PHYS", "67108864");
  SetEnvironmentVariableA("ORDALIX_CHILD_SLEEP_MS", std::to_string(standInSleepMs).c_str());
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
  printf(
      "  result box on the screen         median %6.1f   max %6.1f   (target: one 10 ms wait + one "
      "message)\n",
      Median(shown), Max(shown));
  printf(
      "  beside it, MessageBoxA to its box median %6.1f   max %6.1f   (a box of the bench's "
      "own)\n\n",
      Median(ownBox), Max(ownBox));

  SetEnvironmentVariableA("ORDALIX_TEST_TOTAL_PHYS", "1073741824");  // 8 units: two /512 helpers
  SetEnvironmentVariableA("ORDALIX_TEST_AVAIL_PHYS", "536870912");
  SetEnvironmentVariableA("ORDALIX_CHILD_SLEEP_MS", nullptr);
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
         Median(peak), Median(startPeak[0]));
  return 0;
}
