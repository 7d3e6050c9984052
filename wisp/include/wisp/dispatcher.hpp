#pragma once
// The message hub: the accept loop on the hub's named pipe and the routing
// task of each connection, with the shared state they work on.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/windows/stream_handle.hpp>

#include "wisp/error.hpp"
#include "wisp/sync/mutex.hpp"
#include "wisp/sync/rw_lock.hpp"
#include "wisp/sync/split.hpp"

namespace wisp::dispatcher {

using Pipe = asio::windows::stream_handle;
// A client's write half, behind its writer lock.
using ClientWriter = Mutex<WriteHalf<Pipe>>;

using Clients = std::unordered_map<std::int32_t, ClientWriter>;
using Ports = std::unordered_map<std::string, std::int32_t>;
// Lines waiting for a port that nobody has registered, each ending in "\n".
using QueuedLines = std::unordered_map<std::string, std::vector<std::string>>;

// Each part is shared on its own; nothing is ever removed from the maps.
struct HubState {
  std::shared_ptr<std::atomic<std::int32_t>> next_client_id;
  std::shared_ptr<RwLock<Clients>> clients;
  std::shared_ptr<RwLock<Ports>> ports;
  std::shared_ptr<RwLock<QueuedLines>> queued_lines;

  static HubState create();
};

// Serves the pipe named `address` ("\\.\pipe\..."), one listening instance
// at a time, and starts handle_connection for every client. Runs until a
// pipe operation fails and completes only with that failure, never with
// success; a pipe of the same name that exists already is such a failure,
// and is left alone.
asio::awaitable<Result<void>> serve(std::string address);

// Routes the messages of one connected client until its end of stream
// (success) or the first failure. Its write half stays in `clients`.
asio::awaitable<Result<void>> handle_connection(Pipe pipe,
                                                std::shared_ptr<std::atomic<std::int32_t>> next_client_id,
                                                std::shared_ptr<RwLock<Clients>> clients,
                                                std::shared_ptr<RwLock<Ports>> ports,
                                                std::shared_ptr<RwLock<QueuedLines>> queued_lines);

}  // namespace wisp::dispatcher
