// The guard of -fstack-protector and the failure handlers of -fstack-protector and
// _FORTIFY_SOURCE, in place of libssp's. libssp's set-up takes the guard from the CryptoAPI, whose
// CryptAcquireContext loads rsaenh, crypt32 and bcrypt before WinMain, a cost the start-up
// before the question showed (docs/figures.md); RtlGenRandom gives a value as random
// without them. The guard is set in a constructor that runs before any of our code, so no guarded
// frame is live while it changes. A failed check ends the process at once, as Microsoft's /GS
// does.
#include <windows.h>
#include <ntsecapi.h>

extern "C" {
void* __stack_chk_guard = reinterpret_cast<void*>(0xBB40E64E);

[[noreturn]] void __stack_chk_fail() {
  TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
  __builtin_unreachable();
}

[[noreturn]] void __chk_fail() { __stack_chk_fail(); }
}

namespace {

// Unguarded itself: a guarded frame would find the guard changed on its way out.
__attribute__((constructor, no_stack_protector)) void SetUpStackGuard() {
  void* guard = nullptr;
  if (RtlGenRandom(&guard, sizeof(guard)) && guard) __stack_chk_guard = guard;
}

}  // namespace
