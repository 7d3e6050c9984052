#pragma once
// A multi-threaded asynchronous run time (an I/O context run by a pool of
// worker threads, which also serves timers and pipes), and running a task
// to completion from a plain thread.

#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace wisp {

// Starts one worker thread that runs `body`.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// A real thread.
std::thread start_thread(std::function<void()> body);

class Runtime {
 public:
  // One worker per logical processor as the system reports it, at least one.
  Runtime();
  // When a worker cannot start, those already started are stopped and
  // joined, and the starter's exception (std::system_error from
  // std::thread) goes on to the caller: no thread is left behind.
  explicit Runtime(unsigned workers, const ThreadStarter& start = start_thread);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Stops the workers and joins them; process-wide run times are never
  // destroyed.
  ~Runtime();

  asio::io_context::executor_type executor() { return io_.get_executor(); }
  std::size_t workers() const { return threads_.size(); }

 private:
  void stop();

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  std::vector<std::thread> threads_;
};

namespace runtime_detail {

// The task's result into `out`: co_spawn itself would need a default
// value of T, which a Result has not.
template <class T>
asio::awaitable<void> store(asio::awaitable<T> task, std::optional<T>& out) {
  out.emplace(co_await std::move(task));
}

}  // namespace runtime_detail

// Runs `task` on `executor` and blocks the calling thread until it has
// completed, then gives its result. Never call it from a worker of that
// executor: the wait would hold a thread that the task may need.
template <class T, class Executor>
T block_on(const Executor& executor, asio::awaitable<T> task) {
  if constexpr (std::is_void_v<T>) {
    asio::co_spawn(executor, std::move(task), asio::use_future).get();
  } else {
    std::optional<T> result;
    asio::co_spawn(executor, runtime_detail::store(std::move(task), result), asio::use_future).get();
    return std::move(*result);
  }
}

}  // namespace wisp
