#include "runtime.hpp"

namespace wispdispatcherhox {

wisp::Runtime& RUNTIME() {
  // The object is never deleted, so no destructor runs at exit. If construction throws, the static
  // stays uninitialised and the next call retries.
  static auto* runtime = new wisp::Runtime();
  return *runtime;
}

wisp::RwLock<std::optional<std::future<void>>>& SERVER_TASK() {
  static auto* slot = new wisp::RwLock<std::optional<std::future<void>>>();
  return *slot;
}

}  // namespace wispdispatcherhox
