#pragma once
// A multi-threaded asynchronous run time (an I/O context run by a pool of
// worker threads, which also serves timers and pipes), and running a task
// to completion from a plain thread.

#include <thread>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/use_future.hpp>

namespace wisp {

class Runtime {
 public:
  // One worker per logical processor as the system reports it, at least one.
  Runtime();
  explicit Runtime(unsigned workers);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Stops the workers and joins them; process-wide run times are never
  // destroyed.
  ~Runtime();

  asio::io_context::executor_type executor() { return io_.get_executor(); }
  std::size_t workers() const { return threads_.size(); }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  std::vector<std::thread> threads_;
};

// Runs `task` on `executor` and blocks the calling thread until it has
// completed, then gives its result. Never call it from a worker of that
// executor: the wait would hold a thread that the task may need.
template <class T, class Executor>
T block_on(const Executor& executor, asio::awaitable<T> task) {
  return asio::co_spawn(executor, std::move(task), asio::use_future).get();
}

}  // namespace wisp
