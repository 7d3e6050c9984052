#pragma once
// A multi-threaded asynchronous run time (an I/O context run by a pool of
// worker threads, which also serves timers and pipes), and running a task
// to completion from a plain thread.

#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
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

// Starts `task` on `executor`; the future gives its result once it has
// completed.
template <class T, class Executor>
std::future<T> spawn_future(const Executor& executor, asio::awaitable<T> task) {
  // Through a promise of our own: co_spawn wants a default-constructible
  // result, which Result<...> is not.
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  asio::co_spawn(
      executor,
      [](asio::awaitable<T> task, std::shared_ptr<std::promise<T>> promise) -> asio::awaitable<void> {
        try {
          if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            promise->set_value();
          } else {
            promise->set_value(co_await std::move(task));
          }
        } catch (...) {
          promise->set_exception(std::current_exception());
        }
      }(std::move(task), promise),
      asio::detached);
  return future;
}

// Runs `task` on `executor` and blocks the calling thread until it has
// completed, then gives its result. Never call it from a worker of that
// executor: the wait would hold a thread that the task may need.
template <class T, class Executor>
T block_on(const Executor& executor, asio::awaitable<T> task) {
  return spawn_future(executor, std::move(task)).get();
}

}  // namespace wisp
