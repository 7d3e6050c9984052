#include "hub_task.hpp"

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "runtime.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/std_stream.hpp"

namespace wispdispatcherhox {

namespace {

asio::awaitable<void> run_hub(std::string address) {
  auto served = co_await wisp::dispatcher::serve(address);
  if (!served) wisp::write_stderr("wispdispatcherhox: the hub on " + address + " stopped: " + served.error().report() + "\n");
}

}  // namespace

std::future<void> start_hub(std::string address) {
  return asio::co_spawn(RUNTIME().executor(), run_hub(std::move(address)), asio::use_future);
}

}  // namespace wispdispatcherhox
