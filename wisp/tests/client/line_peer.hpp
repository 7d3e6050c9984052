#pragma once
// The far end of a client's pipe, driven line by line from a test: it reads
// every line as it comes and writes exactly the bytes it is given.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/strand.hpp>
#include <asio/windows/stream_handle.hpp>

#include "win32/wait.hpp"

namespace client_test {

// A pipe name of its own for every test.
std::string unique_pipe_name();

class LinePeer : public std::enable_shared_from_this<LinePeer> {
 public:
  // A listening instance of `name`, made like the hub's.
  static std::shared_ptr<LinePeer> listen(const asio::any_io_executor& executor, const std::string& name);

  // Starts reading; the server end only once a client has opened it.
  void start();

  // The next line, "\n" included; nullopt when none comes in time or the
  // stream has ended.
  std::optional<std::string> next_line(
      std::chrono::milliseconds deadline = testing_win32::default_deadline);
  // True once the stream has ended and every line before it was taken.
  bool ended(std::chrono::milliseconds deadline = testing_win32::default_deadline);

  // Writes the bytes, waiting until the pipe has taken them.
  void write(const std::string& bytes);
  // Closes this end: the client reads end of stream and its writes fail.
  void close();

  LinePeer(asio::strand<asio::any_io_executor> strand, asio::windows::stream_handle pipe);

 private:
  asio::strand<asio::any_io_executor> strand_;
  asio::windows::stream_handle pipe_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;
  bool ended_ = false;
};

}  // namespace client_test
