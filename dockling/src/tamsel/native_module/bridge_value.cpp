/*
 * Copies a bridge value's string as repaired UTF-8, or gives empty text when the value holds none.
 */
#include "tamsel/native_module/bridge_value.hpp"

#include "wisp/utf8.hpp"

namespace dockling {

std::string bridge_value_to_string(const BridgeValue& value) {
  const char* text = rs_bridge_value_get_string(value.handle());
  if (!text) return {};
  return wisp::utf8::lossy(text);
}

}  // namespace dockling
