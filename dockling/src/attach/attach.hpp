#pragma once
// Docking the widget window into the taskbar beside the task buttons.

#include <memory>

#include "main/user_event.hpp"
#include "windowing/window.hpp"

namespace dockling {

// Starts a detached thread that asks the event loop for a docking pass at
// once and then every second, until the loop has ended.
void spawn_attach_ticker(EventProxy proxy);
void attach_ticker(EventProxy proxy);

// One docking pass, on the event-loop thread (which has COM): makes the
// widget a child of the taskbar, places it left of the first child right of
// the task-button band, and updates TASKBAR_HEIGHT and OVERLAPPING (1 also
// when it finds no place, and when it cannot read the task buttons before a
// pass has placed the widget; later such a pass leaves it unchanged),
// posting ApplySettings through `proxy` when either has changed.
void attach_to_taskbar(const std::shared_ptr<windowing::Window>& window, const EventProxy& proxy);

}  // namespace dockling
