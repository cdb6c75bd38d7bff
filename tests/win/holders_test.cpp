// The kinds of holder on the system's own resources: a kernel handle is closed with its last
// holder and not before, a find handle's failure, INVALID_HANDLE_VALUE, holds nothing, and the
// toolkit's calls that take kernel handles give every one back.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/step_timeout.h"
#include "tests/win/child_process.h"
#include "toolkit/handle.h"
#include "toolkit/toolkit.h"

namespace {

bool IsOpen(HANDLE handle) {
  DWORD flags;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(TkHolders, AKernelHandleIsClosedWithItsLastHolder) {
  HANDLE event;
  {
    TkHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(made);
    event = made;
    TkHandle moved(std::move(made));
    EXPECT_FALSE(made);
    made.Reset();  // empty: closes nothing
    EXPECT_TRUE(IsOpen(event));
    TkHandle retaken(moved.Release());
    EXPECT_TRUE(IsOpen(event));
  }
  EXPECT_FALSE(IsOpen(event));
}

TEST(TkHolders, AFindHandleIsEmptyAtInvalidHandleValue) {
  WIN32_FIND_DATAW found;
  std::wstring program = TkPathNextToProgram("");
  TkFindHandle none(FindFirstFileW((program + L"no such file here").c_str(), &found));
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);

  TkFindHandle search(FindFirstFileW((program + L"*").c_str(), &found));
  ASSERT_TRUE(search);
  EXPECT_TRUE(FindNextFileW(search, &found));
}

// The kernel handles this process holds: every handle value that names an open handle. Kernel
// handles are multiples of 4, given out lowest first. Not from the system's table of every
// process's handles (GetProcessHandleCount gives 0 under Wine 8): Wine 8's wineserver crashes on
// that query while any process has an empty handle table, as a process just being started has,
// and every program of the session that waits on it then waits for ever.
int OwnHandleCount() {
  const UINT_PTR highestValue = 1 << 16;
  int own = 0;
  for (UINT_PTR value = 4; value <= highestValue; value += 4)
    own += IsOpen(reinterpret_cast<HANDLE>(value));
  return own;
}

// Started and waited for, read and let go again and again: what these calls take for a moment (a
// started program's thread, the lock's section and its holder's process) must not pile up.
TEST(TkHolders, RepeatedStartsAndLockClaimsLeaveNoKernelHandleBehind) {
  const char* const lockName = "Local\\OrdalixHolderTestLock";
  auto startAndClaim = [&] {
    TkHandle process(StartSleeper(0));
    ASSERT_TRUE(process);
    EXPECT_EQ(ExitCodeOf(process, stepTimeoutMs), 0u);
    ASSERT_EQ(TkClaimProgramName(lockName), 0u) << "this process holds the name";
    EXPECT_EQ(TkClaimProgramName(lockName), GetCurrentProcessId()) << "read back: the holder";
    TkReleaseProgramName();
  };
  startAndClaim();  // the system's first-use handles come now, not in the count
  int before = OwnHandleCount();
  ASSERT_GT(before, 0);
  for (int round = 0; round < 5; round++) startAndClaim();
  EXPECT_EQ(OwnHandleCount(), before);
}

}  // namespace
