// The kinds of holder on the system's own resources: a kernel handle is closed with its last
// holder and not before, and a find handle's failure, INVALID_HANDLE_VALUE, holds nothing.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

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

}  // namespace
