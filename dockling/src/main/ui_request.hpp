#pragma once
// The method "request" of the native module "Host", through which the card
// reports what the user did, and its forwarding to the host application.

#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "main/user_event.hpp"
#include "tamsel/native_module/bridge_value.hpp"
#include "wisp/client.hpp"

namespace dockling {

// Acts on "ready" (ApplySettings) and "show_context_menu" (ShowContextMenu),
// then sends the card's text unchanged, as a JSON string, to the target
// ("LyricWidgetMain") without waiting for the answer. Returns the number 0.
// Without an argument nothing happens; a text that is not JSON or has no
// string "action" is only forwarded. Runs on the UI framework's thread.
TamselValueHandle handle_ui_request(BridgeValueList arguments, const EventProxy& proxy,
                                    const std::optional<wisp::PortHandle>& target);

// Sends one card text to the target and drops whatever comes back.
asio::awaitable<void> forward_ui_request(wisp::PortHandle target, std::string text);

}  // namespace dockling
