// Message boxes: their text, buttons and icon, read from outside.
#include <algorithm>
#include <optional>

#include "driver/internal.h"

using namespace driver_internal;

std::string MessageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? TextOf(text) : "";
}

std::vector<int> MessageBoxButtonIds(HWND box) {
  std::vector<ControlInfo> buttons;
  for (const ControlInfo& c : ChildControls(box))
    if (SameName(Widen(c.className), L"Button") && (c.style & WS_VISIBLE)) buttons.push_back(c);
  std::sort(buttons.begin(), buttons.end(),
            [](const ControlInfo& a, const ControlInfo& b) { return a.rect.left < b.rect.left; });
  std::vector<int> ids;
  for (const ControlInfo& c : buttons) ids.push_back(c.id);
  return ids;
}

namespace {
HWND IconStatic(HWND box) {
  for (const ControlInfo& c : ChildControls(box))
    if (SameName(Widen(c.className), L"Static") && (c.style & WS_VISIBLE) &&
        (c.style & SS_TYPEMASK) == SS_ICON)
      return c.hwnd;
  return nullptr;
}

// The icon drawn over a background colour.
std::vector<DWORD> DrawIconOn(HICON icon, int width, int height, COLORREF background) {
  return PixelsDrawnBy(width, height, [&](HDC memory, HDC) {
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, TkBrush(CreateSolidBrush(background)));
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return true;
  });
}

}  // namespace

bool MessageBoxHasIcon(HWND box) { return IconStatic(box) != nullptr; }

bool MessageBoxIconIs(HWND box, LPCSTR systemIcon) {
  HWND iconStatic = IconStatic(box);
  HICON icon = LoadIconA(nullptr, systemIcon);
  if (!iconStatic || !icon) return false;
  RECT r;
  GetWindowRect(iconStatic, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<DWORD> onBlack = DrawIconOn(icon, width, height, RGB(0, 0, 0));
  std::vector<DWORD> onWhite = DrawIconOn(icon, width, height, RGB(255, 255, 255));
  // A box that has just appeared may not be painted yet on a busy machine: look again for a while.
  // Whether it shows the icon, once known; nothing yet while it shows something else.
  std::optional<bool> known = PollUntil(
      3000,
      [&]() -> std::optional<bool> {
        std::vector<DWORD> shown = ScreenPixels(r);
        if (shown.empty() || onBlack.size() != shown.size() || onWhite.size() != shown.size())
          return false;
        // Only the icon's opaque pixels say something; the rest is the box's background.
        size_t opaque = 0, same = 0;
        for (size_t i = 0; i < shown.size(); i++) {
          if ((onBlack[i] & 0xFFFFFF) != (onWhite[i] & 0xFFFFFF)) continue;
          opaque++;
          if ((shown[i] & 0xFFFFFF) == (onBlack[i] & 0xFFFFFF)) same++;
        }
        if (opaque >= shown.size() / 4 && same * 100 >= opaque * 95) return true;
        return std::nullopt;
      },
      20);
  return known.value_or(false);
}

HWND OwnerOf(HWND window) { return GetWindow(window, GW_OWNER); }

MessageBoxInfo DescribeMessageBox(HWND box) {
  return {TextOf(box), MessageBoxText(box), MessageBoxButtonIds(box), MessageBoxHasIcon(box),
          OwnerOf(box)};
}
