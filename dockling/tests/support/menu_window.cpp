#include "support/menu_window.hpp"

namespace dockling::testing {
namespace {

HMENU shown_menu(HWND menu_window) {
  return reinterpret_cast<HMENU>(SendMessageW(menu_window, MN_GETHMENU, 0, 0));
}

}  // namespace

HWND visible_menu_window() {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
    if (IsWindowVisible(w)) return w;
  }
  return nullptr;
}

int menu_owners() {
  int count = 0;
  for (HWND w = FindWindowExA(nullptr, nullptr, "window", "NOOP"); w; w = FindWindowExA(nullptr, w, "window", "NOOP")) {
    ++count;
  }
  return count;
}

std::vector<ShownEntry> menu_entries(HWND menu_window) {
  HMENU menu = shown_menu(menu_window);
  std::vector<ShownEntry> entries;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
    UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    entries.push_back({text, GetMenuItemID(menu, i), (state & MF_CHECKED) != 0, (state & MF_SEPARATOR) != 0});
  }
  return entries;
}

RECT menu_entry_rect(HWND menu_window, int position) {
  RECT rect{};
  GetMenuItemRect(nullptr, shown_menu(menu_window), position, &rect);
  return rect;
}

}  // namespace dockling::testing
