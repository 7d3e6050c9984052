#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "functions.hpp"
#include "pipe.hpp"
#include "process_values.hpp"

namespace wisp_js {

napi::Outcome send(const napi::Arguments& arguments) {
  auto message = arguments.string(0);
  if (!message) return std::move(message).error();
  // Before the first connect there is nowhere to write: dropped now, not
  // when a task comes to it, by which time a connect may have come.
  if (!CONNECTED().load()) return {};
  napi_env env = arguments.env();
  auto channel = napi::DeliveryChannel::of(env);
  if (!channel) return napi::Failure(std::move(channel).error());
  auto keep_alive = (*channel)->hold(env);
  if (!keep_alive) return napi::Failure(std::move(keep_alive).error());
  // Made before the message is queued: a run time that cannot be built
  // leaves no queue that waits for a task.
  auto executor = RUNTIME().executor();
  // Never waits for the pipe: the message is queued behind those sent
  // before it, and a task writes the queue unless one already does.
  if (OUTBOX().put({std::move(*message), std::move(*keep_alive)}))
    asio::co_spawn(executor, write_messages(), asio::detached);
  return {};
}

}  // namespace wisp_js
