// A stand-in child program for the Wine tests and the benches. `sleeper.exe 250` sleeps 250 ms;
// `sleeper.exe window` shows a window in the foreground for up to 10 s; as `Vesk.exe /128` it
// sleeps as its variable asks, and first records how it was started where its variables ask
// (stand_in_variables.h). Ends with exit code 0.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "driver/wait.h"
#include "helper/command_line.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "toolkit/handle.h"

// The first parameter, as Vesk reads it; a longer one is cut short.
static void FirstParameter(const char* line, char* parameter, size_t size) {
  CommandToken token = ParameterZero(line);
  size_t length = token.length < size ? token.length : size - 1;
  memcpy(parameter, token.text, length);
  parameter[length] = 0;
}

static void Record(const char* file) {
  char directory[MAX_PATH * 4] = {};
  GetCurrentDirectoryA(sizeof(directory), directory);
  TkFileHandle out(CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!out) return;
  DWORD written;
  const char* line = GetCommandLineA();
  WriteFile(out, line, lstrlenA(line), &written, nullptr);
  WriteFile(out, "\n", 1, &written, nullptr);
  WriteFile(out, directory, lstrlenA(directory), &written, nullptr);
}

static void RecordWide(const char* file) {
  TkFileHandle out(CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!out) return;
  DWORD written;
  const wchar_t* line = GetCommandLineW();
  WriteFile(out, line, lstrlenW(line) * sizeof(wchar_t), &written, nullptr);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char value[MAX_PATH * 4];
  if (GetEnvironmentVariableA(standInRecordVariable, value, sizeof(value))) Record(value);
  if (GetEnvironmentVariableA(standInRecordWideVariable, value, sizeof(value))) RecordWide(value);
  char parameter[64];
  FirstParameter(GetCommandLineA(), parameter, sizeof(parameter));
  unsigned sleepMs = 0;
  if (lstrcmpA(parameter, "window") == 0) {
    HWND window = CreateWindowExA(0, "STATIC", "child", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(window);
    // Answers its messages for 10 s: a wait for nothing that only the time ends.
    PollUntil(
        10000,
        [] {
          MSG message;
          while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
          return false;
        },
        10);
    return 0;
  }
  if (*parameter == '/') {
    if (GetEnvironmentVariableA(standInSleepMsVariable, value, sizeof(value)))
      sleepMs = strtoul(value, nullptr, 10);
  } else {
    sleepMs = strtoul(parameter, nullptr, 10);
  }
  Sleep(sleepMs);
  return 0;
}
