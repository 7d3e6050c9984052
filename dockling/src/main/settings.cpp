/*
 * Function-local statics, each built on its first call and only once even under concurrent calls;
 * the defaults are false, "both" and "auto".
 */
#include "main/settings.hpp"

namespace dockling {

wisp::Runtime& RUNTIME() {
  static wisp::Runtime runtime;
  return runtime;
}

std::atomic<bool>& ENABLED() {
  static std::atomic<bool> enabled{false};
  return enabled;
}

wisp::RwLock<std::string>& SHOW_MODE() {
  static wisp::RwLock<std::string> show_mode{"both"};
  return show_mode;
}

wisp::RwLock<std::string>& THEME() {
  static wisp::RwLock<std::string> theme{"auto"};
  return theme;
}

}  // namespace dockling
