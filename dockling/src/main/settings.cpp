#include "main/settings.hpp"

namespace dockling {

wisp::Runtime& RUNTIME() {
  static auto* runtime = new wisp::Runtime();  // never destroyed: its workers live as long as the process
  return *runtime;
}

std::atomic<bool>& ENABLED() {
  static std::atomic<bool> enabled{false};
  return enabled;
}

wisp::RwLock<std::string>& SHOW_MODE() {
  static wisp::RwLock<std::string> show_mode{"both"};
  return show_mode;
}

}  // namespace dockling
