#pragma once
// The widget's user events: what other threads ask of the event loop.

#include <string>
#include <variant>

#include "windowing/event_proxy.hpp"

namespace dockling {

// Run a docking pass (while enabled).
struct AttachTaskbar {};
// Hand a global event to the UI view.
struct TamselGlobalEvent {
  std::string name;
  std::string json;
};
// Apply the settings to the window and the card.
struct ApplySettings {};
// Open the context menu.
struct ShowContextMenu {};

using UserEvent = std::variant<AttachTaskbar, TamselGlobalEvent, ApplySettings, ShowContextMenu>;
using EventProxy = windowing::EventProxy<UserEvent>;

}  // namespace dockling
