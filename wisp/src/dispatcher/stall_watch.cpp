#include "stall_watch.hpp"

#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace wisp::dispatcher {

asio::awaitable<void> end_stalled_writes(std::weak_ptr<RwLock<Clients>> clients, std::chrono::milliseconds limit) {
  // One timer for the whole hub instead of one per write: a write costs
  // only the note of its progress.
  asio::steady_timer timer(co_await asio::this_coro::executor);
  for (;;) {
    timer.expires_after(limit / 4);
    std::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    auto alive = clients.lock();
    if (!alive) co_return;
    auto map = co_await alive->read();
    const auto now = ClientWriter::Clock::now();
    for (const auto& entry : *map) entry.second->end_if_stalled(now, limit);
  }
}

}  // namespace wisp::dispatcher
