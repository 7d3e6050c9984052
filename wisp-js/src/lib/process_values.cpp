#include "process_values.hpp"

#include <cstdio>

#include "wisp/keep_loaded.hpp"

namespace wisp_js {

wisp::Runtime& RUNTIME() {
  static auto* runtime = [] {
    auto* made = new wisp::Runtime();
    // Its threads run this library's code until the process ends, so the
    // library stays loaded: node unloads an addon that only a worker loaded
    // once that worker ends, and a later load must find this copy, with its
    // connection and its queued sends.
    if (auto pinned = wisp::keep_loaded(); !pinned) {
      std::fprintf(stderr, "wisp_js: cannot keep the addon loaded: %s\n", pinned.error().text().c_str());
      std::fflush(stderr);
    }
    return made;
  }();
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

std::atomic<bool>& CONNECTED() {
  static auto* connected = new std::atomic<bool>(false);
  return *connected;
}

Outbox& OUTBOX() {
  static auto* outbox = new Outbox();
  return *outbox;
}

}  // namespace wisp_js
