// Ordalix's stack protection (toolkit/stack_guard.cpp): a guard that is set at start-up, and an
// overrun of a guarded buffer that ends the process at once with STATUS_STACK_BUFFER_OVERRUN.
#include <windows.h>
#include <gtest/gtest.h>

extern "C" void* __stack_chk_guard;

namespace {

// Writes `count` bytes into an 8-byte buffer, past its end when count is larger.
__attribute__((noinline)) int FillBuffer(size_t count) {
  char buffer[8];
  volatile char* bytes = buffer;
  for (size_t i = 0; i < count; i++) bytes[i] = 'x';
  return bytes[0];
}

}  // namespace

TEST(StackGuard, IsSetAtStartUp) {
  EXPECT_NE(__stack_chk_guard, reinterpret_cast<void*>(0xBB40E64E)) << "the guard kept its seed";
  EXPECT_NE(__stack_chk_guard, nullptr);
}

TEST(StackGuard, AnOverrunEndsTheProcessAtOnce) {
  EXPECT_EQ(FillBuffer(8), 'x');  // within the buffer: no fault
  EXPECT_EXIT(FillBuffer(64),
              testing::ExitedWithCode(static_cast<int>(STATUS_STACK_BUFFER_OVERRUN)), "");
}
