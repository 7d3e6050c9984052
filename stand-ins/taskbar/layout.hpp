#pragma once
// The stand-in taskbar's windows and where they sit.

#include <string>
#include <vector>

#include <windows.h>

namespace taskbar {

// A further child of the taskbar, right of the band or anywhere else.
struct ExtraChild {
  std::wstring class_name;
  int left = 0;
  int width = 0;

  bool operator==(const ExtraChild&) const = default;
};

// The screen edge the taskbar stands on.
enum class Edge { bottom, left };

struct Shape {
  Edge edge = Edge::bottom;
  // Across the taskbar: its height at the bottom, its width at the left.
  int height = 40;
  int buttons = 3;
  // Without the band container the docking pass finds no place.
  bool band = true;
  // Without the task switcher and its task list, UI Automation finds no window.
  bool task_list = true;
  // The notification area right of the band, where the widget docks.
  bool notify = true;
  // Every Nth UI Automation rectangle read inside the taskbar fails; 0 none.
  int unreadable = 0;
  std::vector<ExtraChild> extra_children;

  bool operator==(const Shape&) const = default;
};

// Fixed geometry, in pixels, along the taskbar (downwards at the left edge):
// the band starts here, buttons are this long, and the notification area
// this long at the end of the screen.
constexpr int band_left = 48;
constexpr int button_width = 56;
constexpr int notify_width = 200;

// Builds "Shell_TrayWnd" on its edge of the screen; returns it.
HWND build(const Shape& shape);
// Sizes the tray to `shape` and builds its children anew. Windows that are
// not the stand-in's own (a docked widget) stay where they are. While the
// children are built anew a docking pass may find no place.
void apply(HWND tray, const Shape& shape);
// Makes every Nth UI Automation rectangle read inside the tray fail (0 none);
// the windows stay as they are.
void set_unreadable(HWND tray, int every);

}  // namespace taskbar
