#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "functions.hpp"
#include "pipe.hpp"
#include "process_values.hpp"

namespace wisp_js {

napi::Outcome send(const napi::Arguments& arguments) {
  auto message = arguments.string(0);
  if (!message) return std::move(message).error();
  // Never waits for the pipe: each message is a task of its own.
  asio::co_spawn(RUNTIME().executor(), write_message(std::move(*message)), asio::detached);
  return {};
}

}  // namespace wisp_js
