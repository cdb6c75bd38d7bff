// For a child program of the tests that may fault: it ends at once with the fault's code, as
// Windows ends a program with SEM_NOGPFAULTERRORBOX, so that its parent reads how it ended within
// a step. Under Wine 8 the error mode alone does not keep Wine from starting its debugger, which
// holds the crashed process open; the filter for unhandled exceptions does.
#pragma once
#include <windows.h>

inline LONG WINAPI EndWithTheFaultsCode(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

inline void EndAtOnceOnAFault() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndWithTheFaultsCode);
}
