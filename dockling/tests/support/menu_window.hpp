#pragma once
// The popup menu that the widget's menu thread shows, as another thread of
// the process sees it.

#include <string>
#include <vector>

#include <windows.h>

namespace dockling::testing {

// The visible popup menu window, or null.
HWND visible_menu_window();
// Waits for a popup menu window to be visible; it, or null at the deadline.
HWND wait_for_menu_window();
// The menu threads' owner windows ("window", "NOOP") that exist: one for
// each menu thread that has not returned.
int menu_owners();

struct ShownEntry {
  std::wstring text;  // empty for the separator
  UINT id;
  bool checked;
  bool separator;
};

// The entries of the menu that the popup window shows.
std::vector<ShownEntry> menu_entries(HWND menu_window);
// The screen rectangle of an entry of the shown menu (of this process: Wine
// reads no other process's menus).
RECT menu_entry_rect(HWND menu_window, int position);

// The context menu's entries relative to its window's top-left corner, as the
// widget's own code lays the menu out (here, in this process): the same
// Wine, fonts and metrics place them the same in the widget's menu. Call it
// while no menu is open.
std::vector<RECT> context_menu_layout();

// The middle of entry `position` of a shown context menu of any process.
POINT context_menu_entry(HWND menu_window, const std::vector<RECT>& layout, int position);

}  // namespace dockling::testing
