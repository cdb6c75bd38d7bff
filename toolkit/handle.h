// The holder of a kernel handle (a process, a thread, a file, an event, a section, a snapshot):
// closes it when it goes out of scope. Null and INVALID_HANDLE_VALUE, which CreateFile and
// CreateToolhelp32Snapshot give when they fail, hold nothing. Header-only, so that programs
// outside the toolkit (the driver, the tests) hold handles the same way. One owner at a time: it
// moves, it is never copied.
#pragma once
#include <windows.h>

class TkHandle {
 public:
  TkHandle() = default;
  explicit TkHandle(HANDLE handle) : handle_(handle) {}
  TkHandle(TkHandle&& other) noexcept : handle_(other.Release()) {}
  TkHandle& operator=(TkHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~TkHandle() { Reset(); }
  TkHandle(const TkHandle&) = delete;
  TkHandle& operator=(const TkHandle&) = delete;

  operator HANDLE() const { return handle_; }
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up without closing it.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = 0;
    return handle;
  }
  // Closes what it holds and takes `handle` instead.
  void Reset(HANDLE handle = 0) {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = 0;
};
