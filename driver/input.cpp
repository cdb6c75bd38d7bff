// Input: buttons pressed from outside.
#include "driver/driver.h"

bool PressButton(HWND window, int id) {
  HWND button = GetDlgItem(window, id);
  if (!button) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void PostCommand(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id));
}
