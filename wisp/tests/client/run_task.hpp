#pragma once
// Running the client's tasks from the test thread, with deadlines.

#include <chrono>
#include <future>
#include <optional>

#include <asio/awaitable.hpp>

#include "win32/wait.hpp"
#include "wisp/sync/runtime.hpp"

namespace client_test {

// Starts the task on the run time; the future tells when it completes.
template <class T>
std::future<T> start(wisp::Runtime& runtime, asio::awaitable<T> task) {
  return wisp::spawn_future(runtime.executor(), std::move(task));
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

}  // namespace client_test
