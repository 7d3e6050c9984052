#pragma once
// What a choice in the context menu asks of the host application.

#include <optional>

#include <asio/awaitable.hpp>

#include "wisp/client.hpp"
#include "wisp/json.hpp"

namespace dockling {

// The payload for a command id: the three show modes and "hide_widget"; none
// for 0 (closed without a choice), 1 and anything else.
std::optional<wisp::json::Value> menu_payload(int command);

// Prints "callback", then sends the command's payload to the target (the
// host application's port, absent without a hub) and drops the answer.
asio::awaitable<void> on_menu_command(std::optional<wisp::PortHandle> target, int command);

}  // namespace dockling
