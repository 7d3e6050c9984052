/*
 * Pushes the current settings to the widget: first visibility, then the show mode, height and
 * theme to the card. Each card message goes out as a one-element array in a "host_message" global
 * event. A docking pass comes last.
 */
#include <cmath>
#include <limits>
#include <string>

#include "attach/attach.hpp"
#include "attach/taskbar_state.hpp"
#include "context_menu/menu_thread.hpp"
#include "main/event_handler.hpp"
#include "main/settings.hpp"
#include "main/visibility.hpp"
#include "theme/theme.hpp"
#include "wisp/json.hpp"
#include "wisp/std_stream.hpp"

namespace dockling {
namespace {

namespace json = wisp::json;

void send_to_card(const EventHandlerState& state, json::Object message) {
  state.view.send_global_event("host_message", json::write(json::Array{json::Value(std::move(message))}));
}

// The text "auto" follows the system: dark text on a light taskbar.
std::string chosen_theme(const std::string& setting) {
  if (setting != "auto") return setting;
  wisp::write_stdout(std::string("osthemeis: ") + (system_uses_light_theme() ? "true" : "false") + "\n");
  return system_uses_light_theme() ? "dark" : "light";
}

}  // namespace

std::int32_t logical_height(std::int32_t height, double scale_factor) {
  // A 48 px taskbar at scale 1.5 gives 32. A zero scale gives infinity, which saturates to the
  // maximum, and 0/0 gives not-a-number, hence 0.
  double h = std::trunc(static_cast<double>(height) / scale_factor);
  if (std::isnan(h)) return 0;
  if (h <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (h >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(h);
}

void apply_settings(EventHandlerState& state) {
  bool visible = widget_shown();
  wisp::write_stdout(std::string("set visible ") + (visible ? "true" : "false") + "\n");
  if (visible) {
    ShowWindow(state.widget_hwnd, SW_SHOW);
    // on_enter_foreground is called each time the widget is shown, even if it was already visible.
    state.view.on_enter_foreground();
  } else {
    ShowWindow(state.widget_hwnd, SW_HIDE);
    // The hook, which ends a menu that the user leaves, stands still while
    // the widget is hidden: an open menu would stay on the screen.
    close_context_menu(true);
  }

  auto show_mode = SHOW_MODE().blocking_read();
  send_to_card(state, {{"action", "update_show_mode"}, {"showMode", *show_mode}});

  std::int32_t height = logical_height(TASKBAR_HEIGHT().load(), state.widget->scale_factor());
  // Widths are 300 for both and lyrics and 112 for control. Any other mode keeps the current size,
  // but the height is still sent to the card.
  if (*show_mode == "both" || *show_mode == "lyrics")
    state.widget->set_inner_size({300, static_cast<double>(height)});
  else if (*show_mode == "control")
    state.widget->set_inner_size({112, static_cast<double>(height)});
  send_to_card(state, {{"action", "update_height"}, {"height", json::Value(static_cast<std::int64_t>(height))}});

  auto theme = THEME().blocking_read();
  send_to_card(state, {{"action", "update_theme"}, {"theme", chosen_theme(*theme)}});

  // Docking runs after the size for the mode has been set.
  attach_to_taskbar(state.widget, state.proxy);
}

}  // namespace dockling
