// The common controls' calls that the programs make, through a comctl32 loaded on first use
// (common_controls.cpp says why). Same arguments and results as the Windows calls.
#pragma once
#include <windows.h>
#include <commctrl.h>

BOOL TkInitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
BOOL TkSetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data);
BOOL TkRemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
LRESULT TkDefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
