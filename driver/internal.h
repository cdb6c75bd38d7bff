// What the driver's files share and the driver's users do not see.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "toolkit/dib.h"
#include "toolkit/gdi.h"
#include "toolkit/handle.h"

namespace driver_internal {

// The build tree's folders come in as Linux paths under Wine (drive Z: is the root) and as native
// ones in a Windows build; either way Windows takes backslashes.
std::wstring WindowsPath(const std::wstring& path);
std::wstring WindowsPath(const char* path);
// The folder that every staged copy lives in.
std::wstring WorkDir();
bool IsDirectory(const std::wstring& path);
void MakeDirectories(const std::wstring& path);
// File names and class names as Windows compares them: ordinal, any case.
bool SameName(const std::wstring& a, const std::wstring& b);

// f(path, isDirectory) for each entry of the folder but "." and "..".
template <class F>
void ForEachEntry(const std::wstring& folder, F f) {
  WIN32_FIND_DATAW data;
  TkFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (!find) return;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..")
      f(folder + L"\\" + name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(find, &data));
}

// Every process of the system, from a Toolhelp32 snapshot.
std::vector<PROCESSENTRY32W> Processes();
void KillPid(DWORD pid);
// The process and the processes it started.
void KillTree(AppProcess& app);

// What `draw` puts into a memory DC of the screen's kind, over a top-down 32-bit DIB section of
// that size, as BGRX pixels row by row; empty when anything fails.
template <typename Draw>
std::vector<DWORD> PixelsDrawnBy(int width, int height, Draw draw) {
  std::vector<DWORD> pixels;
  if (width <= 0 || height <= 0) return pixels;
  BITMAPINFO info = TkDibInfo(width, -height, 32);
  TkScreenDc screen;
  TkMemoryDc memory(screen);
  DWORD* bits = nullptr;
  TkBitmap dib(CreateDIBSection(screen, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0));
  if (!dib) return pixels;
  TkSelection selected(memory, dib);  // put back before the bitmap goes
  if (draw(memory, screen)) {
    GdiFlush();
    pixels.assign(bits, bits + (size_t)width * height);
  }
  return pixels;
}

}  // namespace driver_internal
