/*
 * Implements connect: it takes a referenced delivery handle, reads the address and the callback,
 * wraps the callback in a reference tied to the channel, and hands the address, reference and
 * handle to open_pipe. Only when every step succeeds does the write half replace the shared writer
 * and the connected flag become true; any failure returns before either is touched.
 */
#include "functions.hpp"
#include "pipe.hpp"
#include "process_values.hpp"

namespace wisp_js {

napi::Outcome connect(const napi::Arguments& arguments) {
  napi_env env = arguments.env();
  // The handle comes first, so that a failing call releases it like any other.
  auto channel = napi::DeliveryChannel::of(env);
  if (!channel) return napi::Failure(std::move(channel).error());
  auto handle = (*channel)->hold(env);
  if (!handle) return napi::Failure(std::move(handle).error());

  auto address = arguments.string(0);
  if (!address) return std::move(address).error();
  auto callback = arguments.function(1);
  if (!callback) return std::move(callback).error();
  // The reference keeps a share of the channel so that its deletion can later be queued to the
  // JavaScript thread.
  auto on_line = napi::Reference::make(env, *callback, *channel);
  if (!on_line) return napi::Failure(std::move(on_line).error());

  auto write_half = open_pipe(*address, std::move(*on_line), std::move(*handle));
  if (!write_half) return napi::Failure(std::move(write_half).error());
  *WRITER().blocking_write() = std::move(*write_half);
  CONNECTED().store(true);
  return {};
}

}  // namespace wisp_js
