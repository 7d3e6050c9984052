#pragma once
// The message hub: the accept loop on the hub's named pipe and the routing
// task of each connection, with the shared state they work on.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// A client's write half, behind its writer lock. A write that makes no
// progress for the hub's stall limit ends the client's connection: its pipe
// is closed, so that write fails, and so do later ones, at once.
class ClientWriter {
 public:
  using Clock = std::chrono::steady_clock;

  // The most that one piece of a write asks the pipe to take. Progress is
  // noted per piece, once the pipe has taken all of it, so a client that
  // reads slowly but steadily shows it long before the stall limit, however
  // large the pending line.
  static constexpr std::size_t write_piece = 4096;

  // The writer lock, taken: what is written through it comes after the
  // writes of those who took the lock before, and before those who take
  // it later.
  class Held {
   public:
    asio::awaitable<Result<void>> write(std::string_view bytes) { return writer_->write_whole(*half_, bytes); }

   private:
    friend class ClientWriter;
    Held(ClientWriter& writer, Mutex<WriteHalf<Pipe>>::Guard half) : writer_(&writer), half_(std::move(half)) {}
    ClientWriter* writer_;
    Mutex<WriteHalf<Pipe>>::Guard half_;
  };

  explicit ClientWriter(WriteHalf<Pipe> half);

  // Waits for the writer lock. Take no lock of the hub's maps around the
  // wait or the writes, or a stalled client holds them.
  asio::awaitable<Held> hold();
  // One write of `bytes` under the writer lock, taken for it alone.
  asio::awaitable<Result<void>> write(std::string_view bytes);

  // Closes the pipe: the write in progress and later ones fail at once, and
  // the client reads end of stream.
  void close();
  // Closes the pipe when the write in progress has made no progress for
  // `limit` by `now`.
  void end_if_stalled(Clock::time_point now, Clock::duration limit);

 private:
  asio::awaitable<Result<void>> write_whole(WriteHalf<Pipe>& half, std::string_view bytes);

  Mutex<WriteHalf<Pipe>> half_;
  // The same pipe, to close it while a stalled write holds the lock.
  WriteHalf<Pipe> closer_;
  // When the write in progress last moved; the clock's epoch while none is.
  std::atomic<Clock::time_point> moved_{};
};

// Shared, so that a write goes on after the map's lock is released.
using Clients = std::unordered_map<std::int32_t, std::shared_ptr<ClientWriter>>;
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

struct HubOptions {
  // How long a write to a client may make no progress before the hub gives
  // the client up. Progress is a piece of the write (at most
  // ClientWriter::write_piece, 4 KiB) that the pipe has taken whole, so a
  // client that takes less than that within the limit, while a write to it
  // waits, is given up too. One that reads steadily takes a piece in far
  // less; one that is stuck (suspended, hung, not reading) holds up only the
  // writers to it, and only this long once.
  static constexpr std::chrono::milliseconds default_write_stall_limit{5000};

  std::chrono::milliseconds write_stall_limit = default_write_stall_limit;

  // Called once, on the hub's task, when the first pipe instance has been
  // made (clients can open the address from then on) or could not be (serve
  // then ends with that failure).
  std::function<void()> on_first_instance = nullptr;
};

// Serves the pipe named `address` ("\\.\pipe\..."), one listening instance
// at a time, and starts handle_connection for every client. Runs until a
// pipe operation fails and completes only with that failure, never with
// success; a pipe of the same name that exists already is such a failure,
// and is left alone. While it or any of its connections runs, it also
// watches the writes to every client for stalls (see HubOptions).
asio::awaitable<Result<void>> serve(std::string address, HubOptions options = {});

// Routes the messages of one connected client until its end of stream
// (success) or the first failure. Its write half stays in `clients`. An
// exception inside ends it too: reported on standard error, it completes
// with that failure, after writing what it held and closing the pipe.
asio::awaitable<Result<void>> handle_connection(Pipe pipe,
                                                std::shared_ptr<std::atomic<std::int32_t>> next_client_id,
                                                std::shared_ptr<RwLock<Clients>> clients,
                                                std::shared_ptr<RwLock<Ports>> ports,
                                                std::shared_ptr<RwLock<QueuedLines>> queued_lines);

}  // namespace wisp::dispatcher
