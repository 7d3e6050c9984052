/*
 * Drives the server end of a named pipe for client tests. listen creates the instance, and start
 * spawns a reader on the strand that queues each line under the mutex and signals the condition
 * variable. next_line and ended wait on that signal from the test thread. write and close also run
 * on the strand, so pipe operations never overlap with the reader.
 */
#include "line_peer.hpp"

#include <windows.h>

#include <atomic>
#include <future>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/use_future.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "wisp/line_reader.hpp"
#include "wisp/wide.hpp"

namespace client_test {

std::string unique_pipe_name() {
  // The process id, tick count and counter together keep names apart across tests and across
  // processes running at once.
  static std::atomic<int> counter{0};
  return "\\\\.\\pipe\\wisp-client-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(counter++);
}

LinePeer::LinePeer(asio::strand<asio::any_io_executor> strand, asio::windows::stream_handle pipe)
    : strand_(std::move(strand)), pipe_(std::move(pipe)) {}

std::shared_ptr<LinePeer> LinePeer::listen(const asio::any_io_executor& executor, const std::string& name) {
  HANDLE instance = CreateNamedPipeW(
      wisp::widen(name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES,
      65536, 65536, 0, nullptr);
  // This is EXPECT, not ASSERT, so a failure is recorded and a peer wrapping the invalid handle is
  // still returned.
  EXPECT_NE(instance, INVALID_HANDLE_VALUE) << "CreateNamedPipeW: " << GetLastError();
  auto strand = asio::make_strand(executor);
  asio::windows::stream_handle pipe(strand, instance);
  return std::make_shared<LinePeer>(std::move(strand), std::move(pipe));
}

void LinePeer::start() {
  asio::co_spawn(
      strand_,
      [self = shared_from_this()]() -> asio::awaitable<void> {
        wisp::LineReader<asio::windows::stream_handle> reader(self->pipe_);
        for (;;) {
          auto line = co_await reader.next();
          std::lock_guard lock(self->mutex_);
          // A read error or end of stream ends reading, while lines already queued stay for
          // next_line.
          if (!line || !*line) {
            self->ended_ = true;
            self->changed_.notify_all();
            co_return;
          }
          self->lines_.push_back(std::move(**line));
          self->changed_.notify_all();
        }
      },
      asio::detached);
}

std::optional<std::string> LinePeer::next_line(std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, deadline, [&] { return !lines_.empty() || ended_; });
  // After a timeout, or after the end with nothing left, the queue is empty and nullopt is
  // returned.
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

bool LinePeer::ended(std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate returns the predicate's last value, so it gives false on timeout.
  return changed_.wait_for(lock, deadline, [&] { return lines_.empty() && ended_; });
}

void LinePeer::write(const std::string& bytes) {
  auto written = asio::co_spawn(
      strand_,
      [this, bytes]() -> asio::awaitable<void> {
        co_await asio::async_write(pipe_, asio::buffer(bytes), asio::use_awaitable);
      },
      asio::use_future);
  ASSERT_EQ(written.wait_for(testing_win32::default_deadline), std::future_status::ready);
  // get rethrows any error from the write.
  written.get();
}

void LinePeer::close() {
  std::promise<void> closed;
  // The wait below keeps closed alive until this handler has set it.
  asio::post(strand_, [&] {
    pipe_.close();
    closed.set_value();
  });
  closed.get_future().wait();
}

}  // namespace client_test
