#include <optional>
#include <string>

#include "attach/attach.hpp"
#include "attach/task_buttons.hpp"
#include "attach/taskbar_children.hpp"
#include "attach/taskbar_state.hpp"
#include "wisp/std_stream.hpp"

namespace dockling {
namespace {

RECT window_rect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

HWND find_taskbar() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

// Stores the taskbar's height when it has changed; tells whether it had.
bool update_taskbar_height() {
  RECT taskbar = window_rect(find_taskbar());
  std::int32_t height = taskbar.bottom - taskbar.top;
  if (height == TASKBAR_HEIGHT().load()) return false;
  wisp::write_stdout("taskbar_height changed: " + std::to_string(height) + "\n");
  TASKBAR_HEIGHT().store(height);
  return true;
}

// Places the widget left of the first child right of the band and tells
// whether the task buttons reach under it (1) or not (0). A taskbar without
// that place or without a task list counts as 1: the widget is kept out of
// sight, as where task buttons reach under it, since shown it would stand
// wherever it was and take the clicks there. Nothing when the task buttons
// or the widget's window cannot be read this time (a task button closing
// under the read): that says nothing of the overlap once a pass has placed
// the widget.
std::optional<std::int8_t> place_widget(const windowing::Window& window, HWND taskbar) {
  auto place = find_dock_place(taskbar_children(taskbar, window.hwnd()));
  if (!place) return 1;
  HWND task_list = find_task_list(place->band);
  if (!task_list) return 1;
  auto outer = window.outer_rect();
  if (!outer) return std::nullopt;
  std::int32_t x = place->limit - (outer->right - outer->left);

  auto buttons_right = task_buttons_right(task_list);
  if (!buttons_right) return std::nullopt;

  outer = window.outer_rect();
  if (!outer) return std::nullopt;
  if (outer->left != x) window.set_outer_position({x, 0});
  return *buttons_right > x ? 1 : 0;
}

}  // namespace

void attach_to_taskbar(const std::shared_ptr<windowing::Window>& window, const EventProxy& proxy) {
  HWND widget = window->hwnd();
  HWND taskbar = find_taskbar();
  if (window_rect(widget).top != window_rect(taskbar).top) SetParent(widget, taskbar);
  bool height_changed = update_taskbar_height();

  auto overlapping = place_widget(*window, taskbar);
  // Until a pass has placed the widget, one that cannot read has found no
  // place for it either: shown, it would stand where it was made, over the
  // start of the taskbar, and take the clicks there.
  if (!overlapping && OVERLAPPING().load() == -1) overlapping = 1;
  if (overlapping && *overlapping != OVERLAPPING().load()) {
    OVERLAPPING().store(*overlapping);
    (void)proxy.send_event(ApplySettings{});
  } else if (height_changed) {
    (void)proxy.send_event(ApplySettings{});
  }
}

}  // namespace dockling
