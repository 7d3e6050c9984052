#include "process_values.hpp"

namespace wisp_js {

wisp::Runtime& RUNTIME() {
  static auto* runtime = new wisp::Runtime();
  return *runtime;
}

wisp::RwLock<std::optional<StopSender>>& SHUTDOWN() {
  static auto* shutdown = new wisp::RwLock<std::optional<StopSender>>();
  return *shutdown;
}

wisp::RwLock<std::optional<PipeWriteHalf>>& WRITER() {
  static auto* writer = new wisp::RwLock<std::optional<PipeWriteHalf>>();
  return *writer;
}

Outbox& OUTBOX() {
  static auto* outbox = new Outbox();
  return *outbox;
}

}  // namespace wisp_js
