#include "functions.hpp"
#include "process_values.hpp"

namespace wisp_js {

napi::Outcome destroy(const napi::Arguments&) {
  auto stop = SHUTDOWN().blocking_read();
  // No reader has started yet: nothing to stop.
  if (!stop->has_value()) return {};
  if (!(*stop)->sender.send(true))
    return napi::Failure(wisp::Error("cannot send the stop signal: the reader has already ended"));
  return {};
}

}  // namespace wisp_js
