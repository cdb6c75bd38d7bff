// How long Vesk takes to claim and fill its 512 MB block, beside the plain way of doing the same
// work (one fresh malloc and a memset) in the same environment. Both run as fresh processes, so
// both get fresh pages; each process's own start-up, measured with a run that claims nothing, and
// the one-second hold are taken off its lifetime.
//   vesk_fill.exe VESK_PATH [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "toolkit/handle.h"

static const size_t blockBytes = 536870912;
static const double holdMs = 1000;

// The reference child: the same work, written the ordinary way, with malloc and free by hand as
// the floor to compare with. Called through a volatile pointer, or the compiler turns malloc +
// memset + free into nothing.
static void* (*volatile fill)(void*, int, size_t) = memset;

static int RunReference(bool claim) {
  if (claim) {
    void* block = malloc(blockBytes);
    if (!block) return 1;
    fill(block, 0, blockBytes);
    Sleep(1000);
    free(block);
  }
  return 0;
}

// Creation to exit of one child, as the system records them.
static double Run(const std::string& program, const std::string& commandLine) {
  std::string line = commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    fprintf(stderr, "cannot start %s: error %lu\n", program.c_str(), GetLastError());
    exit(1);
  }
  TkHandle thread(process.hThread), child(process.hProcess);
  WaitForSingleObject(child, INFINITE);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(child, &created, &exited, &kernel, &user);
  DWORD code = 1;
  GetExitCodeProcess(child, &code);
  if (code != 0) {
    fprintf(stderr, "%s ended with %lu\n", commandLine.c_str(), code);
    exit(1);
  }
  return FileTimeMs(exited) - FileTimeMs(created);
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--reference") == 0) return RunReference(true);
  if (argc == 2 && strcmp(argv[1], "--idle") == 0) return RunReference(false);
  if (argc < 2) {
    fprintf(stderr, "usage: vesk_fill VESK_PATH [RUNS]\n");
    return 2;
  }
  std::string vesk = argv[1];
  int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);

  std::vector<double> veskFill, veskIdle, refFill, refIdle;
  for (int i = 0; i < runs; i++) {  // interleaved, so that drift hits both alike
    veskFill.push_back(Run(vesk, "\"Vesk.exe\" /512"));
    veskIdle.push_back(Run(vesk, "\"Vesk.exe\""));
    refFill.push_back(Run(self, "\"vesk_fill.exe\" --reference"));
    refIdle.push_back(Run(self, "\"vesk_fill.exe\" --idle"));
  }
  double vesk512 = Median(veskFill) - Median(veskIdle) - holdMs;
  double reference = Median(refFill) - Median(refIdle) - holdMs;
  printf("runs: %d (medians)\n", runs);
  printf("start-up, nothing claimed: Vesk %.1f ms, reference (MinGW C++ runtime) %.1f ms\n",
         Median(veskIdle), Median(refIdle));
  printf("claim + fill + release of 512 MB: Vesk %.1f ms, reference malloc + memset %.1f ms\n",
         vesk512, reference);
  printf("ratio Vesk / reference: %.3f\n", vesk512 / reference);
  PrintFigure("fill.vesk", vesk512);
  PrintFigure("fill.reference", reference);
  PrintFigure("fill.ratio", vesk512 / reference);
  return 0;
}
