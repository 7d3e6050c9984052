#include "main/ui_request.hpp"

#include <variant>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "main/settings.hpp"
#include "wisp/json.hpp"
#include "wisp/std_stream.hpp"

namespace dockling {
namespace {

namespace json = wisp::json;

// The card's "action", when its text is JSON with a string "action".
std::optional<std::string> action_of(const std::string& text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::nullopt;
  auto* object = std::get_if<json::Object>(&parsed->v);
  if (!object) return std::nullopt;
  auto found = object->find("action");
  if (found == object->end()) return std::nullopt;
  auto* action = std::get_if<std::string>(&found->second.v);
  if (!action) return std::nullopt;
  return *action;
}

}  // namespace

TamselValueHandle handle_ui_request(BridgeValueList arguments, const EventProxy& proxy,
                                    const std::optional<wisp::PortHandle>& target) {
  std::optional<std::string> text;
  if (BridgeValue value = arguments.get(0); !value.empty()) text = bridge_value_to_string(value);
  if (text) {
    // A post that finds the event loop gone changes nothing: the process is ending.
    if (auto action = action_of(*text)) {
      if (*action == "show_context_menu") {
        wisp::write_stdout("show context menu\n");
        (void)proxy.send_event(ShowContextMenu{});
      } else if (*action == "ready") {
        wisp::write_stdout("ready from tamsel\n");
        (void)proxy.send_event(ApplySettings{});
      }
    }
    if (target) asio::co_spawn(RUNTIME().executor(), forward_ui_request(*target, std::move(*text)), asio::detached);
  }
  return rs_bridge_value_create_double(0.0);
}

asio::awaitable<void> forward_ui_request(wisp::PortHandle target, std::string text) {
  // Named first: GCC 12 mishandles temporaries inside a co_await.
  auto request = target.request(json::Value(std::move(text)));
  (void)co_await std::move(request);
}

}  // namespace dockling
