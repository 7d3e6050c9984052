#pragma once
// The taskbar's direct children and where among them the widget belongs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace dockling {

struct TaskbarChild {
  HWND handle = nullptr;
  std::string class_name;
  RECT rect{};
};

// EnumChildWindows callback: appends every window to the std::vector<HWND>
// at `list` and goes on to the end.
BOOL CALLBACK collect_child_window(HWND handle, LPARAM list);

// A record for a direct child of `taskbar` other than `widget`; nothing otherwise.
std::optional<TaskbarChild> taskbar_child_info(HWND handle, HWND taskbar, HWND widget);

// The direct children of `taskbar` except `widget`, in enumeration order.
std::vector<TaskbarChild> taskbar_children(HWND taskbar, HWND widget);

struct DockPlace {
  // The band container ("ReBarWindow32") that holds the task buttons.
  HWND band = nullptr;
  // The smallest left edge of the children at or right of the band's right
  // edge, except those of class "d": the widget ends there.
  std::int32_t limit = 0;
};

// Nothing without a band container or without a child right of it.
std::optional<DockPlace> find_dock_place(const std::vector<TaskbarChild>& children);

}  // namespace dockling
