#pragma once

#include <functional>
#include <future>
#include <string>

#include <asio/awaitable.hpp>

#include "wisp/error.hpp"
#include "wisp/sync/runtime.hpp"

namespace wispdispatcherhox {

// The hub's accept loop on an address: wisp::dispatcher::serve, or a
// stand-in in tests.
using Serve = std::function<asio::awaitable<wisp::Result<void>>(std::string address)>;

// Starts a task on `runtime` that owns `address` and runs `serve` on it.
// When the hub stops, with a failure or an exception, the task writes that
// to standard error and ends; nothing restarts it. The future is the task's
// handle.
std::future<void> start_hub(wisp::Runtime& runtime, std::string address, Serve serve);

}  // namespace wispdispatcherhox
