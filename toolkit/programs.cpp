#include <string>

#include "toolkit/toolkit.h"

HANDLE TkRunProgram(const wchar_t* applicationPath, const char* commandLine) {
  if (!applicationPath || !applicationPath[0] || !commandLine) return 0;
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  std::wstring line = TkWideText(commandLine);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(applicationPath, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return 0;
  CloseHandle(info.hThread);
  return info.hProcess;
}

bool TkProgramRunning(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

void TkKillProgram(HANDLE process, UINT exitCode) { TerminateProcess(process, exitCode); }
