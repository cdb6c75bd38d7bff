// The one holder of a resource: owns one value of type T and gives it back through Close when it
// goes out of scope or is reset. A value equal to EmptyValue (converted to T) holds nothing and is
// never given to Close: 0 for most kinds, -1 for those whose failure gives INVALID_HANDLE_VALUE
// (CreateFile, FindFirstFile). One owner at a time: it moves, it is never copied. Each kind of
// resource is one name for it (toolkit/handle.h, toolkit/gdi.h, TkFile below). Platform-free and
// header-only, so that every program holds its resources the same way.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <type_traits>

template <typename T, auto Close, intptr_t EmptyValue = 0>
class TkHolder {
 public:
  static T Empty() {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<T>(EmptyValue);
    else
      return static_cast<T>(EmptyValue);
  }

  TkHolder() = default;
  explicit TkHolder(T value) : value_(value) {}
  TkHolder(TkHolder&& other) noexcept : value_(other.Release()) {}
  TkHolder& operator=(TkHolder&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  ~TkHolder() { Reset(); }
  TkHolder(const TkHolder&) = delete;
  TkHolder& operator=(const TkHolder&) = delete;

  // The calls take the value as it is.
  operator T() const { return value_; }
  T Get() const { return value_; }
  explicit operator bool() const { return value_ != Empty(); }
  // Gives the value up without giving it back.
  T Release() {
    T value = value_;
    value_ = Empty();
    return value;
  }
  // Gives back what it holds and takes `value` instead.
  void Reset(T value = Empty()) {
    T old = value_;
    value_ = value;
    if (old != Empty()) Close(old);
  }
  // For a call that gives its result through a pointer: gives back what it holds first.
  T* Out() {
    Reset();
    return &value_;
  }

 private:
  T value_ = Empty();
};

inline void TkCloseFile(FILE* file) { fclose(file); }
using TkFile = TkHolder<FILE*, TkCloseFile>;  // fopen's, _wfopen's

inline void TkFreeMemory(void* memory) { free(memory); }
template <typename T>
using TkMemory = TkHolder<T*, TkFreeMemory>;  // malloc's
