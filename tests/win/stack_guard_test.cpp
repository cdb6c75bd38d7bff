// Ordalix's stack protection (toolkit/stack_guard.cpp): a guard that is set at start-up, and an
// overrun of a guarded buffer that ends the process at once with STATUS_STACK_BUFFER_OVERRUN.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "tests/support/step_timeout.h"

extern "C" void* __stack_chk_guard;

namespace {

std::string Hex(DWORD code) {
  char text[16];
  wsprintfA(text, "0x%08lX", code);
  return text;
}

std::string HowItEnded(DWORD code) {
  return code == STILL_ACTIVE ? "had not ended within a step" : "ended with " + Hex(code);
}

}  // namespace

TEST(StackGuard, IsSetAtStartUp) {
  EXPECT_NE(__stack_chk_guard, reinterpret_cast<void*>(0xBB40E64E)) << "the guard kept its seed";
  EXPECT_NE(__stack_chk_guard, nullptr);
}

// In a child (tests/win/stack_overrun_child.cpp) that ends at once on a fault, so that a guard
// that lets the overrun run on, ends with another code or not at all fails here within a step.
TEST(StackGuard, AnOverrunEndsTheProcessAtOnce) {
  const struct {
    const wchar_t* how;
    const char* what;
    DWORD exitCode;
  } cases[] = {
      // The control: filling the buffer alone ends the child normally.
      {L"within", "filling its buffer", 0},
      {L"past", "overrunning its buffer", static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN)},
  };
  std::wstring exe = BuildTreePath(ORDALIX_STACK_OVERRUN_CHILD);
  for (const auto& c : cases) {
    AppProcess child = StartCommandLine(exe, L"\"" + exe + L"\" " + c.how);
    ASSERT_TRUE(child) << "stack_overrun_child.exe cannot be started";
    DWORD code = WaitForExit(child, stepTimeoutMs);
    EXPECT_EQ(code, c.exitCode) << c.what << ": the child " << HowItEnded(code)
                                << "; it should have ended with " << Hex(c.exitCode);
  }
}
