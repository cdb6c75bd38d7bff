// Failures: what goes wrong beyond what a call returns, counted and handed to the handler.
#include <stdio.h>

#include "driver/driver.h"

namespace {

volatile LONG failureCount;

void WriteFailure(const std::string& what) { fprintf(stderr, "driver: %s\n", what.c_str()); }
DriverFailureHandler failureHandler = WriteFailure;

}  // namespace

DriverFailureHandler SetDriverFailureHandler(DriverFailureHandler handler) {
  DriverFailureHandler last = failureHandler;
  failureHandler = handler ? handler : WriteFailure;
  return last;
}

void DriverFailure(const std::string& what) {
  InterlockedIncrement(&failureCount);
  failureHandler(what);
}

int DriverFailureCount() { return failureCount; }
