#pragma once
// The client's own tasks, started by the client alone.

#include <cstdint>
#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "wisp/client.hpp"

namespace wisp {

// Reads the hub's lines until end of stream or the first failure, and
// dispatches each: requests to their handlers, replies to their waiters.
asio::awaitable<Result<void>> read_loop(std::shared_ptr<Client> client, ReadHalf<Client::Pipe> read_half);

// Runs the port's handler for one incoming request and writes its reply.
asio::awaitable<Result<void>> answer_request(std::shared_ptr<Client> client, std::int32_t from_client,
                                             std::string port, std::int32_t request_id,
                                             json::Value payload);

}  // namespace wisp
