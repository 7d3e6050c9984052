#pragma once
// The task that gives up clients whose writes stall.

#include <chrono>
#include <memory>

#include <asio/awaitable.hpp>

#include "wisp/dispatcher.hpp"

namespace wisp::dispatcher {

// Ends the connection of every client whose write in progress has made no
// progress for `limit`, looking at all clients four times per `limit`, for
// as long as `clients` lives.
asio::awaitable<void> end_stalled_writes(std::weak_ptr<RwLock<Clients>> clients, std::chrono::milliseconds limit);

}  // namespace wisp::dispatcher
