// Runs a program as its debugger and stops it at each call its own code makes to a DLL it
// imports: what it asked for, and how much memory it had touched by then, is read while it stands
// still, so a busy scheduler can make the watch slower but never its findings wrong.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct WatchedCall {
  std::string name;   // "Sleep", "HeapAlloc", ... as the program imports it
  DWORD argument[3];  // the first three on the stack
  double ms;          // since the program was started; read while it was stopped at the call
  SIZE_T peakBytes;   // its peak working set at the call
};

struct WatchedRun {
  std::vector<WatchedCall> calls;  // in the order the program made them
  DWORD exitCode = 1234;
  bool endedByItself = false;  // false: killed by the watch, or it could not be watched
  double lifetimeMs = 0;       // creation to exit, as the system records them
  std::string fault;           // what went wrong with the watch itself, or an exception seen
};

// Starts `path` with `commandLine` suspended, lets `prepare` work on it, then watches it to its
// end (killing it after `limitMs`).
WatchedRun WatchCalls(const std::string& path, const std::string& commandLine,
                      void (*prepare)(HANDLE process), DWORD limitMs);
