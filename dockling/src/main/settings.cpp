#include "main/settings.hpp"

namespace dockling {

std::atomic<bool>& ENABLED() {
  static std::atomic<bool> enabled{false};
  return enabled;
}

TextSetting& SHOW_MODE() {
  static TextSetting show_mode{{}, "both"};
  return show_mode;
}

}  // namespace dockling
