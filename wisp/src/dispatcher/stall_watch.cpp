/*
 * Runs a thread that wakes every quarter of the limit and posts a check to the executor; the check
 * reads the clients map and ends each stalled write.
 */
#include "stall_watch.hpp"

#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

namespace wisp::dispatcher {

namespace {

asio::awaitable<void> end_stalled_writes(std::weak_ptr<RwLock<Clients>> clients, std::chrono::milliseconds limit) {
  auto alive = clients.lock();
  if (!alive) co_return;
  auto map = co_await alive->read();
  const auto now = ClientWriter::Clock::now();
  for (const auto& entry : *map) entry.second->end_if_stalled(now, limit);
}

}  // namespace

StallWatch::StallWatch(asio::any_io_executor executor, std::weak_ptr<RwLock<Clients>> clients,
                       std::chrono::milliseconds limit) {
  thread_ = std::thread([this, executor = std::move(executor), clients = std::move(clients), limit] {
    std::unique_lock lock(mutex_);
    // The wait returns true only once `stopping_` is set. With a limit of 2000 ms, a check runs
    // every 500 ms, so a stall ends 2000 to 2500 ms after its last progress.
    while (!stop_.wait_for(lock, limit / 4, [this] { return stopping_; }))
      asio::co_spawn(executor, end_stalled_writes(clients, limit), asio::detached);
  });
}

StallWatch::~StallWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

}  // namespace wisp::dispatcher
