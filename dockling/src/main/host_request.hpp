#pragma once
// The handler of the widget's port "LyricWidgetProgram": the host
// application's settings and the payloads it sends on to the card.

#include <asio/awaitable.hpp>

#include "main/user_event.hpp"
#include "wisp/client.hpp"
#include "wisp/json.hpp"

namespace dockling {

// "update_settings" stores "enabled", "showMode" and "theme" and posts
// ApplySettings; any other "action" goes to the card as the global event
// "host_message". Answers null, or an error when the event loop has ended or
// when a member it reads is missing or of the wrong kind (then nothing is
// stored or posted).
asio::awaitable<wisp::HandlerOutcome> handle_host_request(EventProxy proxy, wisp::json::Value payload);

// handle_host_request bound to its proxy, for registering the port.
wisp::RequestHandler host_request_handler(EventProxy proxy);

}  // namespace dockling
