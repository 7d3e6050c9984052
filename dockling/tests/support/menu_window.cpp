/*
 * Finds shown popup menus by the system class "#32768" and reads their entries through the menu
 * handle each window returns for MN_GETHMENU. It also turns a layout measured on a menu opened in
 * this process into screen points on another process's menu.
 */
#include "support/menu_window.hpp"

#include <stdexcept>

#include "context_menu/context_menu.hpp"
#include "win32/wait.hpp"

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

HWND wait_for_menu_window() {
  HWND window = nullptr;
  // The wait's outcome is not checked; at the deadline, window is simply still null.
  testing_win32::wait_until([&] { return (window = visible_menu_window()) != nullptr; });
  return window;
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
    // Text longer than 63 characters is cut short.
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

std::vector<RECT> context_menu_layout() {
  // Opens this process's own context menu, with a callback that ignores the choice, only to
  // measure it.
  open_menu([](int) {});
  HWND window = wait_for_menu_window();
  std::vector<RECT> layout;
  if (window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    for (int i = 0; i < 5; ++i) {
      RECT entry = menu_entry_rect(window, i);
      OffsetRect(&entry, -frame.left, -frame.top);
      layout.push_back(entry);
    }
  }
  // The menu is closed and its owner windows are waited out, so the test's later menu lookups do
  // not find this one.
  close_context_menu(true);
  testing_win32::wait_until([] { return !visible_menu_window() && menu_owners() == 0; });
  if (layout.empty() || layout.back().bottom <= layout.back().top) throw std::runtime_error("no menu layout");
  return layout;
}

POINT context_menu_entry(HWND menu_window, const std::vector<RECT>& layout, int position) {
  RECT frame{};
  GetWindowRect(menu_window, &frame);
  const RECT& entry = layout.at(static_cast<std::size_t>(position));
  // A frame left of 100 with an entry spanning 4 to 196 gives x = 200.
  return {frame.left + (entry.left + entry.right) / 2, frame.top + (entry.top + entry.bottom) / 2};
}

}  // namespace dockling::testing
