// The widget program: started with the hub's address, it joins the bus,
// builds its window with the card, docks into the taskbar and runs the event
// loop for the rest of the process's life.

#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

#include "attach/attach.hpp"
#include "main/event_handler.hpp"
#include "main/host_request.hpp"
#include "main/settings.hpp"
#include "main/template.hpp"
#include "main/ui_request.hpp"
#include "mouse_hook/mouse_hook.hpp"
#include "tamsel/native_module/native_module.hpp"
#include "windowing/event_loop.hpp"
#include "wisp/std_stream.hpp"
#include "wisp/wide.hpp"

namespace dockling {
namespace {

std::vector<std::string> arguments() {
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(wisp::narrow(list[i]));
  LocalFree(list);
  return out;
}

// Connects, registers "LyricWidgetProgram" and gives the handle for
// "LyricWidgetMain", which keeps the client; nothing without an address.
wisp::Result<std::optional<wisp::PortHandle>> join_bus(const std::optional<std::string>& address,
                                                      const EventProxy& proxy) {
  if (!address) return std::optional<wisp::PortHandle>();
  auto client = wisp::block_on(RUNTIME().executor(), wisp::Client::connect(*address));
  if (!client) return std::move(client).error();
  auto registered = wisp::block_on(RUNTIME().executor(),
                                   (*client)->register_port("LyricWidgetProgram", host_request_handler(proxy)));
  if (!registered) return std::move(registered).error();
  return std::optional<wisp::PortHandle>((*client)->port("LyricWidgetMain"));
}

// Returns only the failure of start-up. Once the event loop runs, the
// process ends from this frame, never leaving it: the UI framework holds the
// addresses of the Host module and of the view client until the process
// ends, and may call them from a thread of its own meanwhile.
wisp::Error run() {
  auto loop = windowing::EventLoop<UserEvent>::create();
  if (!loop) return std::move(loop).error();
  EventProxy proxy = loop->create_proxy();

  std::unique_ptr<NativeModule> host = NativeModule::create("Host");

  std::optional<std::string> address;
  {
    std::vector<std::string> args = arguments();
    if (args.size() > 1) {
      address = args[1];
      wisp::write_stdout("taskbar lyrics use wisp_addr: " + *address + "\n");
    } else {
      ENABLED().store(true);
    }
  }
  auto joined = join_bus(address, proxy);
  if (!joined) return std::move(joined).error();
  std::optional<wisp::PortHandle> target = std::move(*joined);

  host->add_method("request", [proxy, target](BridgeValueList arguments) {
    return handle_ui_request(std::move(arguments), proxy, target);
  });
  rs_bridge_module_register_to_env(host->handle());

  spawn_attach_ticker(loop->create_proxy());

  WindowTable windows;
  windowing::WindowAttributes attributes;
  attributes.visible = false;
  attributes.transparent = true;
  attributes.inner_size = windowing::LogicalSize{300, 0};
  auto widget = windowing::Window::build(attributes);
  if (!widget) return std::move(widget).error();
  windows.emplace((*widget)->hwnd(), *widget);

  windowing::PhysicalSize size = (*widget)->inner_size();
  ViewClient view_client;
  TamselView view = TamselView::create(view_client, size.width, size.height);
  view.attach_to((*widget)->hwnd());
  view.update_size(size.width, size.height, (*widget)->scale_factor());
  view.load_template(TEMPLATE, TEMPLATE_LENGTH);

  SetWindowLongW((*widget)->hwnd(), GWL_STYLE, WS_POPUP | WS_VISIBLE);
  SetWindowLongW((*widget)->hwnd(), GWL_EXSTYLE, 0);

  install_mouse_hook(view.native_handle());

  EventHandlerState state{std::move(windows), (*widget)->id(), *widget, (*widget)->hwnd(), loop->create_proxy(),
                          view, std::move(target)};
  const int code = loop->run([&state](windowing::Event<UserEvent> event, windowing::ControlFlow& flow) {
    handle_event(state, std::move(event), flow);
  });
  // Nothing is shut down: the run time, the bus and the threads end with the process.
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace
}  // namespace dockling

int main() {
  const wisp::Error failure = dockling::run();
  wisp::write_stderr("Error: " + failure.report() + "\n");
  ExitProcess(1);
}
