#pragma once
// What the event loop does with every event: window events of the widget
// window and the widget's user events.

#include <map>
#include <memory>
#include <optional>

#include "main/user_event.hpp"
#include "tamsel/view/view.hpp"
#include "windowing/event.hpp"
#include "windowing/window.hpp"
#include "wisp/client.hpp"

namespace dockling {

using WindowTable = std::map<HWND, std::shared_ptr<windowing::Window>>;

// Handed over by main when the loop starts; kept until the process ends.
struct EventHandlerState {
  WindowTable windows;
  windowing::WindowId widget_id;
  std::shared_ptr<windowing::Window> widget;
  HWND widget_hwnd = nullptr;
  EventProxy proxy;
  TamselView view;
  // "LyricWidgetMain"; none without a hub.
  std::optional<wisp::PortHandle> target;
};

void handle_event(EventHandlerState& state, windowing::Event<UserEvent> event, windowing::ControlFlow& flow);

// Shows or hides the widget (ending an open context menu as it hides), sizes
// it to the taskbar, tells the card the show mode, height and theme, and
// docks.
void apply_settings(EventHandlerState& state);

// The card's height in logical units for a taskbar `height` pixels tall:
// truncated toward zero and saturated to 32 bits (not-a-number gives 0).
std::int32_t logical_height(std::int32_t height, double scale_factor);

}  // namespace dockling
