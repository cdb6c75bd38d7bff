#include <vector>

#include "toolkit/toolkit.h"

namespace {
struct DisableContext {
  HWND foreground;
  std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND window, LPARAM param) {
  DisableContext* context = reinterpret_cast<DisableContext*>(param);
  if (window != context->foreground && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    context->disabled.push_back(window);
  }
  return TRUE;
}
}  // namespace

int TkMessageBox(const char* caption, const char* text, unsigned style) {
  DisableContext context;
  context.foreground = GetForegroundWindow();
  HWND owner = nullptr;
  DWORD foregroundProcess = 0;
  if (context.foreground) GetWindowThreadProcessId(context.foreground, &foregroundProcess);
  if (foregroundProcess == GetCurrentProcessId()) owner = context.foreground;

  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&context));
  int reply = MessageBoxW(owner, TkWideText(text).c_str(), TkWideText(caption).c_str(), style);
  for (HWND window : context.disabled) EnableWindow(window, TRUE);
  return reply;
}
