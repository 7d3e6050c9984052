/*
 * Dispatches each event from the loop. Window events update the view's size or end the loop; user
 * events dock the widget, forward global events to the view, reapply settings or open the context
 * menu. Both handlers match alternatives with lambdas merged by Overloaded, so each visit needs a
 * lambda for every alternative.
 */
#include <variant>

#include "attach/attach.hpp"
#include "context_menu/context_menu.hpp"
#include "main/event_handler.hpp"
#include "main/settings.hpp"
#include "main/visibility.hpp"
#include "wisp/std_stream.hpp"

namespace dockling {
namespace {

// Inherits the call operators of all the lambdas, so std::visit picks one by argument type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

void handle_window_event(EventHandlerState& state, const windowing::WindowEvent& event,
                         windowing::ControlFlow& flow) {
  std::visit(Overloaded{
                 [&](const windowing::Resized&) {
                   // The window's own size now, not the one the event carries.
                   auto found = state.windows.find(event.window.hwnd);
                   // A window not in the table is ignored.
                   if (found == state.windows.end()) return;
                   windowing::PhysicalSize size = found->second->inner_size();
                   state.view.update_size(size.width, size.height, found->second->scale_factor());
                 },
                 [&](const windowing::CloseRequested&) {
                   // Only the widget's close request ends the loop; other windows closing change
                   // nothing.
                   if (event.window == state.widget_id) flow.set_exit(0);
                 },
                 [&](const windowing::MouseInput& input) {
                   // Only logs; opening the menu is left to ShowContextMenu events.
                   if (input.button == windowing::MouseButton::Right) wisp::write_stdout("right click\n");
                 },
             },
             event.kind);
}

void handle_user_event(EventHandlerState& state, UserEvent& event) {
  std::visit(Overloaded{
                 [&](const AttachTaskbar&) {
                   // With ENABLED off, the ticker's passes do nothing.
                   if (!ENABLED().load()) return;
                   // Looks the widget up through the table by its handle rather than using
                   // state.widget directly.
                   auto found = state.windows.find(state.widget_id.hwnd);
                   if (found != state.windows.end()) attach_to_taskbar(found->second, state.proxy);
                 },
                 [&](const TamselGlobalEvent& global) { state.view.send_global_event(global.name, global.json); },
                 [&](const ApplySettings&) { apply_settings(state); },
                 [&](const ShowContextMenu&) {
                   // A request that comes while the widget is hidden (a press
                   // handed over just before it hid) opens nothing: the hook,
                   // which ends a menu that the user leaves, stands still then.
                   if (widget_shown()) open_context_menu(state.target);
                 },
             },
             event);
}

}  // namespace

void handle_event(EventHandlerState& state, windowing::Event<UserEvent> event, windowing::ControlFlow& flow) {
  // Wait is set first on every event; the close handler may then switch it to exit.
  flow.set_wait();
  // Alternative 0 is a window event; the other is the user event.
  if (auto* window_event = std::get_if<0>(&event))
    handle_window_event(state, *window_event, flow);
  else
    handle_user_event(state, std::get<1>(event));
}

}  // namespace dockling
