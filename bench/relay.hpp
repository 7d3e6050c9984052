#pragma once
// The yardstick for the hub: a relay that copies the bytes of its first two
// clients to each other as they come, parsing nothing, on the hub's own
// pipe options, run time and split halves.

#include <string>

#include <asio/awaitable.hpp>

#include "wisp/error.hpp"

// Serves `address` for two clients; completes when either stream ends, or
// with the failure of a pipe operation.
asio::awaitable<wisp::Result<void>> relay(std::string address);
