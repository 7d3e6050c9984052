#include "hub_task.hpp"

#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "report.hpp"

namespace wispdispatcherhox {

namespace {

asio::awaitable<void> run_hub(std::string address, Serve serve) {
  wisp::Result<void> served;
  try {
    served = co_await serve(address);
  } catch (...) {
    // Out of memory, a system error from a lock: the hub is as gone as
    // after a failed pipe operation, and nobody reads the task's handle.
    served = wisp::exception_error(std::current_exception());
  }
  if (!served) report("the hub on " + address + " stopped: " + served.error().report());
}

}  // namespace

std::future<void> start_hub(wisp::Runtime& runtime, std::string address, Serve serve) {
  return asio::co_spawn(runtime.executor(), run_hub(std::move(address), std::move(serve)), asio::use_future);
}

}  // namespace wispdispatcherhox
