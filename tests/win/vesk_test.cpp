// Starts the real Vesk.exe with exact command lines, as its debugger: it is stopped at each call
// it makes, so what it claims, writes and holds is read while it stands still (tests/win/
// call_watch.h), never sampled from outside while it runs.
#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver/driver.h"  // BuildTreePath
#include "frontend/helper_file.h"
#include "tests/win/call_watch.h"
#include "toolkit/handle.h"

namespace {

const SIZE_T MB = 1024 * 1024;
const DWORD watchLimitMs = 60000;  // a run lasts about a second; only a hung helper reaches it

std::string VeskPath() { return Narrow(BuildTreePath(ORDALIX_STAGE_DIR "/" ORDALIX_HELPER_FILE)); }

// Leaves the child no free range of 16 MB or more, so that no block can be claimed.
void TakeAddressSpace(HANDLE process) {
  for (SIZE_T size = 256 * MB; size >= 16 * MB; size /= 2)
    while (VirtualAllocEx(process, nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
    }
}

std::vector<std::string> Names(const WatchedRun& run) {
  std::vector<std::string> names;
  for (const WatchedCall& call : run.calls) names.push_back(call.name);
  return names;
}

const WatchedCall* Find(const WatchedRun& run, const char* name) {
  for (const WatchedCall& call : run.calls)
    if (call.name == name) return &call;
  return nullptr;
}

// What Vesk does with a block: claims it, writes it, holds it, gives it back, ends.
const std::vector<std::string> withBlock = {"HeapCreate",  "GetCommandLineA", "HeapAlloc",
                                            "memset",      "Sleep",           "HeapFree",
                                            "HeapDestroy", "ExitProcess"};
const std::vector<std::string> withoutBlock = {"HeapCreate", "GetCommandLineA", "HeapDestroy",
                                               "ExitProcess"};
const std::vector<std::string> blockRefused = {"HeapCreate", "GetCommandLineA", "HeapAlloc",
                                               "HeapDestroy", "ExitProcess"};

// The block of `bytes`: asked for whole, every byte written (the peak working set, which Wine
// takes from VmHWM, holds it before it is given back), held a second, given back.
void ExpectBlockHeld(const WatchedRun& run, SIZE_T bytes) {
  ASSERT_EQ(Names(run), withBlock);
  const WatchedCall& alloc = *Find(run, "HeapAlloc");
  const WatchedCall& fill = *Find(run, "memset");
  const WatchedCall& sleep = *Find(run, "Sleep");
  const WatchedCall& release = *Find(run, "HeapFree");
  const WatchedCall& exit = *Find(run, "ExitProcess");
  EXPECT_EQ(alloc.argument[2], bytes) << "claimed whole";
  EXPECT_EQ(fill.argument[0], release.argument[2]) << "the claimed block is written";
  EXPECT_EQ(fill.argument[2], bytes) << "every byte written";
  EXPECT_GE(release.peakBytes, bytes) << "every page backed";
  // A Wine process without a block peaks at about 10 MB.
  EXPECT_LT(exit.peakBytes, bytes + 64 * MB) << "one block only";
  EXPECT_EQ(sleep.argument[0], 1000u) << "held for a second";
  // Both times are read while Vesk stands still, and it sleeps only after the first one: however
  // late the watch sees the calls, this is never less than the time Vesk really slept.
  EXPECT_GE(release.ms - sleep.ms, 950) << "held for a second";
  EXPECT_GE(run.lifetimeMs, 1000);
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
  WatchedRun run = WatchCalls(VeskPath(), c.commandLine, nullptr, watchLimitMs);
  ASSERT_EQ(run.fault, "");
  EXPECT_TRUE(run.endedByItself);
  EXPECT_EQ(run.exitCode, 0u);
  if (c.claimedMB) {
    ExpectBlockHeld(run, c.claimedMB * MB);
  } else {
    EXPECT_EQ(Names(run), withoutBlock) << "nothing claimed, no wait";
    EXPECT_LT(run.calls.back().peakBytes, 64 * MB) << "nothing claimed";
  }
  if (!run.calls.empty()) RecordProperty("PeakMB", int(run.calls.back().peakBytes / MB));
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
    WatchedRun run = WatchCalls(VeskPath(), line, TakeAddressSpace, watchLimitMs);
    ASSERT_EQ(run.fault, "") << line;
    EXPECT_TRUE(run.endedByItself) << line;
    EXPECT_EQ(run.exitCode, 0u) << line;
    EXPECT_EQ(Names(run), blockRefused) << line;
    if (!run.calls.empty()) {
      EXPECT_LT(run.calls.back().peakBytes, 64 * MB) << line;
    }
  }
}

// Sixteen copies start back to back, so Vesk carries no runtime of its own: its imports are
// kernel32's heap, sleep and exit calls and msvcrt's memset, nothing else.
TEST(VeskImage, ImportsOnlyKernel32AndMemset) {
  TkLibrary image(LoadLibraryExA(VeskPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
  ASSERT_TRUE(image);
  auto base = reinterpret_cast<const BYTE*>(image.Get());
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
  image.Reset();
  std::set<std::string> expected = {"kernel32.dll!ExitProcess", "kernel32.dll!GetCommandLineA",
                                    "kernel32.dll!HeapAlloc",   "kernel32.dll!HeapCreate",
                                    "kernel32.dll!HeapDestroy", "kernel32.dll!HeapFree",
                                    "kernel32.dll!Sleep",       "msvcrt.dll!memset"};
  EXPECT_EQ(imports, expected);
}

}  // namespace
