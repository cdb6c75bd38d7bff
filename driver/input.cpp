// Input: buttons pressed from outside, and real keys and clicks.
#include "driver/driver.h"

// Drives another program's window by two routes. PressButton and PostCommand post messages to a
// given window and return before they are handled, so a modal box opened by the click cannot block
// the caller. PressKeys and ClickCentreOf feed the system-wide input queue, so focus and what lies
// on top decide who receives it.
bool PressButton(HWND window, int id) {
  HWND button = GetDlgItem(window, id);
  if (!button) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void PostCommand(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id));
}

bool PressKeys(HWND window, std::initializer_list<WORD> keys) {
  SetForegroundWindow(window);
  std::vector<INPUT> input;
  for (WORD key : keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    input.push_back(down);
  }
  // Releases run in reverse, so a modifier stays down around the key: Alt, F4 gives Alt down, F4
  // down, F4 up, Alt up.
  for (auto key = keys.end(); key != keys.begin();) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *--key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(up);
  }
  return SendInput((UINT)input.size(), input.data(), sizeof(INPUT)) == input.size();
}

bool ClickCentreOf(HWND window, int clicks) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  // Absolute mouse positions go from 0 to 65535 across the screen.
  LONG x = (r.left + r.right) / 2 * 65536 / GetSystemMetrics(SM_CXSCREEN);
  // With top 100, bottom 300 and a 1080-pixel screen: 200 * 65536 / 1080 = 12136.
  LONG y = (r.top + r.bottom) / 2 * 65536 / GetSystemMetrics(SM_CYSCREEN);
  std::vector<DWORD> moves = {MOUSEEVENTF_MOVE};
  for (int i = 0; i < clicks; i++) {
    moves.push_back(MOUSEEVENTF_LEFTDOWN);
    moves.push_back(MOUSEEVENTF_LEFTUP);
  }
  std::vector<INPUT> input;
  for (DWORD flags : moves) {
    INPUT one = {};
    one.type = INPUT_MOUSE;
    one.mi.dx = x;
    one.mi.dy = y;
    one.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    input.push_back(one);
  }
  return SendInput((UINT)input.size(), input.data(), sizeof(INPUT)) == input.size();
}
