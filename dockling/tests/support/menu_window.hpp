#pragma once
// The popup menu that the widget's menu thread shows, as another thread of
// the process sees it.

#include <string>
#include <vector>

#include <windows.h>

namespace dockling::testing {

// The visible popup menu window, or null.
HWND visible_menu_window();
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
// The screen rectangle of an entry of the shown menu.
RECT menu_entry_rect(HWND menu_window, int position);

}  // namespace dockling::testing
