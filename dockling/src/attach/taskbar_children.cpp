/*
 * Lists the taskbar's direct child windows with their class names and screen rectangles, leaving
 * out the widget. From that list it picks the band container and the left edge where the next
 * child after the band begins. EnumChildWindows collects handles into a vector first, and each
 * handle is then turned into a record.
 */
#include "attach/taskbar_children.hpp"

#include <algorithm>
#include <string_view>

#include "wisp/wide.hpp"

namespace dockling {

BOOL CALLBACK collect_child_window(HWND handle, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(handle);
  return TRUE;
}

std::optional<TaskbarChild> taskbar_child_info(HWND handle, HWND taskbar, HWND widget) {
  // EnumChildWindows reaches grandchildren too; comparing the parent keeps only direct children.
  if (GetParent(handle) != taskbar) return std::nullopt;
  RECT rect{};
  GetWindowRect(handle, &rect);
  wchar_t buffer[256] = {};
  GetClassNameW(handle, buffer, 256);
  std::wstring_view name(buffer, 256);
  // The view spans all 256 characters, so leading and trailing nulls are cut. A failed
  // GetClassNameW leaves all zeros: the first cut removes all 256, and in the second, npos + 1
  // wraps to 0, which keeps the empty view.
  name.remove_prefix(std::min(name.find_first_not_of(L'\0'), name.size()));
  name = name.substr(0, name.find_last_not_of(L'\0') + 1);
  if (handle == widget) return std::nullopt;
  return TaskbarChild{handle, wisp::narrow(name), rect};
}

std::vector<TaskbarChild> taskbar_children(HWND taskbar, HWND widget) {
  std::vector<HWND> handles;
  EnumChildWindows(taskbar, collect_child_window, reinterpret_cast<LPARAM>(&handles));
  std::vector<TaskbarChild> children;
  for (HWND handle : handles) {
    if (auto child = taskbar_child_info(handle, taskbar, widget)) children.push_back(std::move(*child));
  }
  return children;
}

std::optional<DockPlace> find_dock_place(const std::vector<TaskbarChild>& children) {
  auto band = std::find_if(children.begin(), children.end(),
                           [](const TaskbarChild& c) { return c.class_name == "ReBarWindow32"; });
  if (band == children.end()) return std::nullopt;
  std::optional<std::int32_t> limit;
  for (const TaskbarChild& child : children) {
    // Children starting left of the band's right edge are skipped. With the band's right edge at
    // 900 and children at 950 and 1200, the limit is 950.
    if (child.rect.left < band->rect.right || child.class_name == "d") continue;
    if (!limit || child.rect.left < *limit) limit = child.rect.left;
  }
  if (!limit) return std::nullopt;
  return DockPlace{band->handle, *limit};
}

}  // namespace dockling
