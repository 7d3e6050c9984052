#pragma once
// A raw client of a hub pipe for tests: writes bytes exactly as given and
// hands back the lines the hub writes, with their line ends.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "wisp/error.hpp"
#include "win32/wait.hpp"

namespace testing_win32 {

// A client end of the pipe `address`, for overlapped I/O. Unlike the
// system's own clients it keeps trying while the pipe does not exist yet or
// is busy, since a test may open it right after starting the hub.
wisp::Result<HANDLE> open_pipe(const std::string& address, std::chrono::milliseconds deadline = default_deadline);
// Writes all of `bytes` to a pipe handle made for overlapped I/O.
wisp::Result<void> write_pipe(HANDLE pipe, std::string_view bytes);

class PipePeer {
 public:
  static wisp::Result<std::unique_ptr<PipePeer>> open(const std::string& address,
                                                       std::chrono::milliseconds deadline = default_deadline);
  // The server end instead: one listening instance of `address`, made like
  // the hub's, for the first client that opens it. `first` says that no
  // instance of that name may exist yet; a later one joins those made before.
  static wisp::Result<std::unique_ptr<PipePeer>> listen(const std::string& address, bool first = true);
  ~PipePeer();
  PipePeer(const PipePeer&) = delete;
  PipePeer& operator=(const PipePeer&) = delete;

  wisp::Result<void> write(std::string_view bytes);
  // The next whole line, "\n" included; nullopt when none came in time.
  std::optional<std::string> next_line(std::chrono::milliseconds deadline = default_deadline);
  // Exactly the next `count` bytes, for what ends without "\n"; nullopt
  // when they did not all come in time.
  std::optional<std::string> next_bytes(std::size_t count,
                                        std::chrono::milliseconds deadline = default_deadline);
  // Closes this end: the hub reads end of stream.
  void close();

 private:
  explicit PipePeer(HANDLE pipe, bool listening = false);
  void read_all();
  // Waits for the client of a listening instance; false when stopped.
  bool accept(OVERLAPPED& overlapped);
  // The next `count` bytes not yet taken, which have arrived; under `mutex_`.
  std::string take(std::size_t count);

  HANDLE pipe_;
  bool listening_;
  HANDLE stop_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string received_;
  std::size_t taken_ = 0;  // of received_
  std::thread reader_;
};

// A client of the hub at `address` that knows its number: it has registered
// `port` and had a request to that port come back, which carries it.
struct NumberedPeer {
  std::unique_ptr<PipePeer> pipe;
  std::int32_t id = 0;
};
wisp::Result<NumberedPeer> join_hub(const std::string& address, const std::string& port);

}  // namespace testing_win32
