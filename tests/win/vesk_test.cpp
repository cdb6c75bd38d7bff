// Starts the real Vesk.exe with exact command lines and watches it from outside: how much memory
// it touched (the peak working set, which Wine takes from VmHWM), how long it held the block, and
// its exit code.
#include <windows.h>
#include <gtest/gtest.h>
#include <psapi.h>

#include <set>
#include <string>

#include "driver/driver.h"  // BuildTreePath, NowMs

namespace {

const SIZE_T MB = 1024 * 1024;

std::string VeskPath() { return Narrow(BuildTreePath(ORDALIX_STAGE_DIR "/Vesk.exe")); }

struct VeskRun {
  DWORD exitCode = 1234;
  SIZE_T peakBytes = 0;
  double lifetimeMs = 0;  // creation to exit, as the system records them
  double heldMs = -1;     // first to last sample with `watchBytes` or more in the working set
};

// Leaves the child no free range of 16 MB or more, so that no block can be claimed.
void TakeAddressSpace(HANDLE process) {
  for (SIZE_T size = 256 * MB; size >= 16 * MB; size /= 2)
    while (VirtualAllocEx(process, nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
    }
}

VeskRun RunVesk(const char* commandLine, SIZE_T watchBytes, bool withoutAddressSpace = false) {
  VeskRun run;
  std::string path = VeskPath();
  std::string line = commandLine;  // CreateProcess wants a writable buffer
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start " << path << ": error " << GetLastError();
    return run;
  }
  if (withoutAddressSpace) TakeAddressSpace(process.hProcess);
  ResumeThread(process.hThread);
  double start = NowMs();
  double firstFull = -1, lastFull = -1;
  for (;;) {
    bool ended = WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0;
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters))) {
      if (counters.PeakWorkingSetSize > run.peakBytes) run.peakBytes = counters.PeakWorkingSetSize;
      if (watchBytes && counters.WorkingSetSize >= watchBytes) {
        lastFull = NowMs() - start;
        if (firstFull < 0) firstFull = lastFull;
      }
    }
    if (ended) break;
    if (NowMs() - start > 30000) {  // a run lasts about a second
      ADD_FAILURE() << "Vesk.exe still runs after 30 s: " << commandLine;
      TerminateProcess(process.hProcess, 0xFFFFFFFF);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
  }
  if (firstFull >= 0) run.heldMs = lastFull - firstFull;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user)) {
    auto ticks = [](FILETIME t) {
      return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime);
    };
    run.lifetimeMs = (ticks(exited) - ticks(created)) / 10000.0;
  }
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

struct VeskCase {
  const char* name;
  const char* commandLine;
  SIZE_T claimedMB;  // 0: claims nothing
};

const VeskCase veskCases[] = {
    {"Quoted128", "\"Vesk.exe\" /128", 128},
    {"Quoted256", "\"Vesk.exe\" /256", 256},
    {"Quoted512", "\"Vesk.exe\" /512", 512},
    {"NameAlone", "\"Vesk.exe\"", 0},
    {"LongerThanASize", "\"Vesk.exe\" /1280", 0},
    {"ShorterThanASize", "\"Vesk.exe\" /12", 0},
    {"NoSlash", "\"Vesk.exe\" 128", 0},
    {"TrailingSpaceInQuotes", "\"Vesk.exe\" \"/128 \"", 0},
    {"OnlyParameterZeroCounts", "\"Vesk.exe\" /128 /512", 128},
    {"SeveralSpaces", "\"Vesk.exe\"    /256", 256},
    {"QuotedParameter", "\"Vesk.exe\" \"/512\"", 512},
    {"RightAfterTheClosingQuote", "\"Vesk.exe\"/128", 128},
    {"TabInsteadOfSpace", "\"Vesk.exe\"\t/128", 0},
    {"UnquotedPathWithSpace", "C:\\Program Files\\Ordalix\\Vesk.exe /128", 0},
};

void PrintTo(const VeskCase& c, std::ostream* os) { *os << "[" << c.commandLine << "]"; }

class Vesk : public testing::TestWithParam<VeskCase> {};

TEST_P(Vesk, ClaimsWritesAndHoldsTheNamedBlockOrNothing) {
  const VeskCase& c = GetParam();
  VeskRun run = RunVesk(c.commandLine, c.claimedMB * MB);
  EXPECT_EQ(run.exitCode, 0u);
  // A Wine process without a block peaks at about 10 MB; the block adds itself whole or not at all.
  SIZE_T overheadLimit = 64 * MB;
  if (c.claimedMB) {
    EXPECT_GE(run.peakBytes, c.claimedMB * MB) << "every page written";
    EXPECT_LT(run.peakBytes, c.claimedMB * MB + overheadLimit) << "one block only";
    EXPECT_GE(run.heldMs, 950) << "held for a second";
    EXPECT_LT(run.heldMs, 3000);
    EXPECT_GE(run.lifetimeMs, 1000);
  } else {
    EXPECT_LT(run.peakBytes, overheadLimit) << "nothing claimed";
    EXPECT_LT(run.lifetimeMs, 1000) << "ends at once, without the wait";
  }
  RecordProperty("PeakMB", int(run.peakBytes / MB));
  RecordProperty("HeldMs", int(run.heldMs));
  RecordProperty("LifetimeMs", int(run.lifetimeMs));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Vesk, testing::ValuesIn(veskCases),
                         [](const testing::TestParamInfo<VeskCase>& info) {
                           return std::string(info.param.name);
                         });

// Under Wine 8, address space reserved in the suspended child makes its HeapAlloc fail.
// Vesk must then touch nothing and end at once, by itself (a fault would end it with 0xC0000005).
TEST(Vesk, EndsAtOnceWhenTheBlockCannotBeClaimed) {
  for (const char* line : {"\"Vesk.exe\" /128", "\"Vesk.exe\" /512"}) {
    VeskRun run = RunVesk(line, 0, true);
    EXPECT_EQ(run.exitCode, 0u) << line;
    EXPECT_LT(run.peakBytes, 64 * MB) << line;
    EXPECT_LT(run.lifetimeMs, 1000) << line;
  }
}

// Sixteen copies start back to back, so Vesk carries no runtime of its own: its imports are
// kernel32's heap, sleep and exit calls and msvcrt's memset, nothing else.
TEST(VeskImage, ImportsOnlyKernel32AndMemset) {
  HMODULE image = LoadLibraryExA(VeskPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(image, nullptr);
  auto base = reinterpret_cast<const BYTE*>(image);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> imports;
  for (auto entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name; entry++) {
    std::string dll = reinterpret_cast<const char*>(base + entry->Name);
    for (char& ch : dll) ch = char(tolower((unsigned char)ch));
    DWORD thunks = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
    for (auto thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + thunks);
         thunk->u1.AddressOfData; thunk++) {
      ASSERT_FALSE(IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)) << dll << " by ordinal";
      auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
      imports.insert(dll + "!" + reinterpret_cast<const char*>(byName->Name));
    }
  }
  FreeLibrary(image);
  std::set<std::string> expected = {"kernel32.dll!ExitProcess", "kernel32.dll!GetCommandLineA",
                                    "kernel32.dll!HeapAlloc",   "kernel32.dll!HeapCreate",
                                    "kernel32.dll!HeapDestroy", "kernel32.dll!HeapFree",
                                    "kernel32.dll!Sleep",       "msvcrt.dll!memset"};
  EXPECT_EQ(imports, expected);
}

}  // namespace
