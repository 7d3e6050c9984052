#pragma once
// Running the client's tasks from the test thread, with deadlines.

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "win32/wait.hpp"
#include "wisp/client.hpp"
#include "wisp/sync/runtime.hpp"

namespace client_test {

// Starts the task on the run time; the future tells when it completes.
template <class T>
std::future<T> start(wisp::Runtime& runtime, asio::awaitable<T> task) {
  // Through a promise of our own: co_spawn wants a default-constructible
  // result, which Result<...> is not.
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  asio::co_spawn(
      runtime.executor(),
      [](asio::awaitable<T> task, std::shared_ptr<std::promise<T>> promise) -> asio::awaitable<void> {
        promise->set_value(co_await std::move(task));
      }(std::move(task), promise),
      asio::detached);
  return future;
}

template <class T>
bool completes_within(std::future<T>& future, std::chrono::milliseconds deadline) {
  return future.wait_for(deadline) == std::future_status::ready;
}

// The task's outcome, or nullopt when it does not complete in time.
template <class T>
std::optional<T> run(wisp::Runtime& runtime, asio::awaitable<T> task,
                     std::chrono::milliseconds deadline = testing_win32::default_deadline) {
  auto future = start(runtime, std::move(task));
  if (!completes_within(future, deadline)) return std::nullopt;
  return future.get();
}

// A request that still waits holds its client, whose reply table holds the
// request: dropping every slot ends them, so the run time can end too.
inline void end_waiting_requests(wisp::Client& client) { client.pending_replies.blocking_write()->clear(); }

}  // namespace client_test
