// The hub's accept loop: exactly one pipe instance listens at a time; the
// next is made as soon as a client has taken the current one.

#include <memory>
#include <string>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include "stall_watch.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/pipe_server.hpp"
#include "wisp/wide.hpp"

namespace wisp::dispatcher {

namespace {

// A connection that keeps the stall watch going while it runs: connections
// outlive an accept loop that has failed.
asio::awaitable<void> watched([[maybe_unused]] std::shared_ptr<const StallWatch> watch,
                              asio::awaitable<Result<void>> connection) {
  // Its failure goes no further; an exception it has reported itself.
  (void)co_await std::move(connection);
}

}  // namespace

HubState HubState::create() {
  return HubState{std::make_shared<std::atomic<std::int32_t>>(1), std::make_shared<RwLock<Clients>>(),
                  std::make_shared<RwLock<Ports>>(), std::make_shared<RwLock<QueuedLines>>()};
}

asio::awaitable<Result<void>> serve(std::string address, HubOptions options) {
  const auto executor = co_await asio::this_coro::executor;
  const std::wstring name = widen(address);
  HubState state = HubState::create();

  auto listening = create_instance(executor, name, true);
  if (options.on_first_instance) options.on_first_instance();
  if (!listening) co_return std::move(listening).error();
  const auto watch = std::make_shared<const StallWatch>(executor, state.clients, options.write_stall_limit);
  for (;;) {
    auto connected = co_await wait_for_client(*listening);
    if (!connected) co_return std::move(connected).error();
    Pipe pipe = std::move(*listening);
    listening = create_instance(executor, name, false);
    if (!listening) co_return std::move(listening).error();  // `pipe` closes as it goes
    asio::co_spawn(executor,
                   watched(watch, handle_connection(std::move(pipe), state.next_client_id, state.clients,
                                                    state.ports, state.queued_lines)),
                   asio::detached);
  }
}

}  // namespace wisp::dispatcher
