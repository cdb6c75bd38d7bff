// The one-Ordalix-per-session lock from outside: only a running Ordalix of the session makes a
// start end quietly; whatever else holds the lock's name, a start asks as usual.
#include <windows.h>
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <functional>

#include "driver/driver.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "tests/support/step_timeout.h"
#include "toolkit/handle.h"

namespace {

const wchar_t lockName[] = L"Local\\Ordalix.RunningInstance";

// A section of the lock's name with that security (SDDL; empty: the default) and holder id.
TkHandle MakeSection(const wchar_t* sddl, DWORD holder, DWORD protection = PAGE_READWRITE) {
  TkLocalMemory security;
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), nullptr, FALSE};
  if (*sddl) {
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                     security.Out(), nullptr));
    attributes.lpSecurityDescriptor = security;
  }
  TkHandle section(
      CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, protection, 0, 4096, lockName));
  bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  EXPECT_TRUE(section && !existed) << "the name is taken already";
  if (section && holder) {
    if (TkView view{MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 4)})
      *static_cast<DWORD*>(view.Get()) = holder;
    else
      ADD_FAILURE() << "cannot write the holder";
  }
  return section;
}

void SetHolder(HANDLE section, DWORD holder) {
  TkView view(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 4));
  ASSERT_TRUE(view);
  *static_cast<DWORD*>(view.Get()) = holder;
}

// The id of a process that has ended and whose last handle is closed.
DWORD EndedProcessId() {
  std::wstring folder = StageFolder(L"lock_ended", false);
  AppProcess helper = StartCommandLine(folder + L"\\" + helperFileWide, L"\"Vesk.exe\" /0",
                                       folder);  // refuses at once
  EXPECT_TRUE(helper);
  DWORD pid = helper.pid;
  WaitForExit(helper, stepTimeoutMs);
  return pid;
}

// Starts Ordalix.exe from a fresh folder and expects its question: it did not vanish.
void ExpectQuestion(const wchar_t* folderName) {
  std::wstring folder = StageFolder(folderName, false);
  AppProcess app = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(app);
  HWND box = WaitForMessageBox(app.pid, stepTimeoutMs);
  ASSERT_TRUE(box) << "the start vanished; exit code " << WaitForExit(app, 0);
  EXPECT_EQ(MessageBoxText(box), confirmationText);
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
}

}  // namespace

TEST(OneInstance, ANameHeldByAnythingButARunningOrdalixStopsNoStart) {
  // Another program named Ordalix.exe, in a folder of its own, that runs until the test ends.
  AppProcess namesake;
  auto startNamesake = [&namesake] {
    std::wstring folder = EmptyFolder(L"lock_namesake");
    EXPECT_TRUE(CopyFileW(BuildTreePath(ORDALIX_STAND_IN_HELPER).c_str(),
                          (folder + L"\\Ordalix.exe").c_str(), FALSE));
    namesake = StartCommandLine(folder + L"\\Ordalix.exe", L"\"Ordalix.exe\" 600000", folder);
    EXPECT_TRUE(namesake);
    return namesake.pid;
  };
  const struct {
    const char* name;
    std::function<TkHandle()> hold;
  } cases[] = {
      {"a mutex of that name", [] { return TkHandle(CreateMutexW(nullptr, TRUE, lockName)); }},
      {"an event of that name",
       [] { return TkHandle(CreateEventW(nullptr, TRUE, FALSE, lockName)); }},
      {"a section that holds no id", [] { return MakeSection(L"", 0); }},
      {"a section that holds the id of a running program that is not Ordalix",
       [] { return MakeSection(L"", GetCurrentProcessId()); }},
      {"a section that holds the id of an ended process",
       [] { return MakeSection(L"", EndedProcessId()); }},
      {"a section that holds the id of another program named Ordalix.exe",
       [&] { return MakeSection(L"", startNamesake()); }},
      {"a section that holds a random number", [] { return MakeSection(L"", 0xFFFFFFF0u); }},
      {"a section that this start may not open", [] { return MakeSection(L"D:P", 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TkHandle held = c.hold();
    ASSERT_TRUE(held);
    ExpectQuestion(L"lock_foreign");
  }
  // And each time the name is free again, an Ordalix takes it: the next start hands over.
  std::wstring folder = StageFolder(L"lock_first", false);
  AppProcess first = StartApp(AppExePath(folder, false));
  HWND box = WaitForMessageBox(first.pid, stepTimeoutMs);
  ASSERT_TRUE(box);
  AppProcess second = StartApp(AppExePath(folder, false));
  EXPECT_EQ(WaitForExit(second, stepTimeoutMs), 0u);
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(first, stepTimeoutMs), 0u);
}

// A section that another program reserved and never committed: on Windows reading it faults.
// Wine lets the test write there, so the id of a running Ordalix sits in it, and a start that
// read it all the same would hand over instead of asking.
TEST(OneInstance, AReservedSectionIsNeverRead) {
  TkHandle held = MakeSection(L"", 0, PAGE_READWRITE | SEC_RESERVE);
  ASSERT_TRUE(held);
  std::wstring folder = StageFolder(L"lock_reserved", false);
  AppProcess first = StartApp(AppExePath(folder, false));
  HWND box = WaitForMessageBox(first.pid, stepTimeoutMs);
  ASSERT_TRUE(box) << "the first start vanished";
  TkView view(MapViewOfFile(held.Get(), FILE_MAP_WRITE, 0, 0, 4));
  ASSERT_TRUE(view);
  MEMORY_BASIC_INFORMATION memory = {};
  ASSERT_EQ(VirtualQuery(view, &memory, sizeof(memory)), sizeof(memory));
  EXPECT_EQ(memory.State, DWORD(MEM_RESERVE));
  if (!IsBadWritePtr(view, sizeof(DWORD))) *static_cast<DWORD*>(view.Get()) = first.pid;
  view.Reset();

  AppProcess second = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(second);
  HWND secondBox = WaitForMessageBox(second.pid, stepTimeoutMs);
  EXPECT_TRUE(secondBox) << "the second start vanished; exit code " << WaitForExit(second, 0);
  if (secondBox) {
    EXPECT_EQ(MessageBoxText(secondBox), confirmationText);
    ASSERT_TRUE(PressButton(secondBox, IDNO));
    EXPECT_EQ(WaitForExit(second, stepTimeoutMs), 0u);
  }
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(first, stepTimeoutMs), 0u);
}

// The denied case above is real: the test's own open of such a section fails too, so the start
// met a section that it could not read.
TEST(OneInstance, ASectionWithoutAccessCannotBeOpened) {
  TkHandle held = MakeSection(L"D:P", 0);
  ASSERT_TRUE(held);
  TkHandle opened(OpenFileMappingW(FILE_MAP_READ, FALSE, lockName));
  EXPECT_EQ(opened.Get(), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

// An elevated first start's lock as a plain second start meets it: a section that it may read
// but not write. Ordalix makes its own so that everyone may read it, and a start that can only
// read the name of a running Ordalix still hands over to it instead of running beside it.
TEST(OneInstance, AReadOnlyLockOfARunningOrdalixStillStopsTheSecondStart) {
  {
    std::wstring folder = StageFolder(L"lock_dacl", false);
    AppProcess first = StartApp(AppExePath(folder, false));
    HWND box = WaitForMessageBox(first.pid, stepTimeoutMs);
    ASSERT_TRUE(box);
    TkHandle section(OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, lockName));
    ASSERT_TRUE(section);
    PACL dacl = nullptr;
    TkLocalMemory security;
    ASSERT_EQ(GetSecurityInfo(section.Get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, security.Out()),
              DWORD(ERROR_SUCCESS));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    TkSid everyone;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                         everyone.Out()));
    bool readable = false;
    for (WORD i = 0; dacl && i < dacl->AceCount; i++) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
      if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && EqualSid(&ace->SidStart, everyone) &&
          (ace->Mask & (GENERIC_READ | SECTION_MAP_READ)))
        readable = true;
    }
    EXPECT_TRUE(readable) << "the lock is not readable by everyone in the session";
    ASSERT_TRUE(PressButton(box, IDNO));
    EXPECT_EQ(WaitForExit(first, stepTimeoutMs), 0u);
  }

  // Read-only for everyone, as an elevated holder's is to a plain start; the first Ordalix could
  // not take it (it runs all the same) and the test writes its id there.
  TkHandle held = MakeSection(L"D:P(A;;GR;;;WD)", 0);
  ASSERT_TRUE(held);
  std::wstring folder = StageFolder(L"lock_elevated", false);
  AppProcess first = StartApp(AppExePath(folder, false));
  HWND box = WaitForMessageBox(first.pid, stepTimeoutMs);
  ASSERT_TRUE(box) << "the first start vanished";
  SetHolder(held.Get(), first.pid);
  TkHandle writable(OpenFileMappingW(FILE_MAP_WRITE, FALSE, lockName));
  EXPECT_EQ(writable.Get(), nullptr) << "the section is writable: not the case this test is about";

  AppProcess second = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(second);
  EXPECT_FALSE(ShowsAWindowBeforeItEnds(second, stepTimeoutMs))
      << "the second start shows a window";
  EXPECT_EQ(WaitForExit(second, stepTimeoutMs), 0u);
  ASSERT_TRUE(PressButton(box, IDNO));
  EXPECT_EQ(WaitForExit(first, stepTimeoutMs), 0u);
}

// A start that only shows its start-up "Fehler" box has no run to protect. Once the user has put
// Vesk.exe back, the next start does its own checks and asks, while the first box stays; a start
// after that hands over to the one that asks.
TEST(OneInstance, AStartThatOnlyShowsItsErrorBoxHoldsNoLock) {
  std::wstring folder = StageFolder(L"lock_mended", false);
  std::wstring helper = folder + L"\\" + helperFileWide, aside = helper + L".aside";
  ASSERT_TRUE(MoveFileW(helper.c_str(), aside.c_str()));
  AppProcess failed = StartApp(AppExePath(folder, false));
  HWND errorBox = WaitForMessageBox(failed.pid, stepTimeoutMs);
  ASSERT_TRUE(errorBox);
  ASSERT_EQ(MessageBoxText(errorBox), helperMissingText);
  ASSERT_TRUE(MoveFileW(aside.c_str(), helper.c_str()));

  AppProcess mended = StartApp(AppExePath(folder, false));
  HWND question = WaitForMessageBox(mended.pid, stepTimeoutMs);
  ASSERT_TRUE(question) << "the start vanished; exit code " << WaitForExit(mended, 0);
  EXPECT_EQ(MessageBoxText(question), confirmationText);
  EXPECT_TRUE(IsWindow(errorBox)) << "the first box went";

  AppProcess third = StartApp(AppExePath(folder, false));
  ASSERT_TRUE(third);
  EXPECT_FALSE(ShowsAWindowBeforeItEnds(third, stepTimeoutMs)) << "the third start shows a window";
  EXPECT_EQ(WaitForExit(third, stepTimeoutMs), 0u);

  ASSERT_TRUE(PressButton(errorBox, IDOK));
  EXPECT_EQ(WaitForExit(failed, stepTimeoutMs), 0u);
  ASSERT_TRUE(PressButton(question, IDNO));
  EXPECT_EQ(WaitForExit(mended, stepTimeoutMs), 0u);
}
