/*
 * Finds the host's exported string-map lookup by name and asks it once for the "wisp_addr" entry.
 * It copies the text out and refuses three cases: a missing export, a null answer, or text that
 * fails UTF-8 validation.
 */
#include "hub_address.hpp"

#include "wisp/utf8.hpp"

namespace hoxprocessservice {

namespace {

using GetGlobalMapString = const char* (*)(const char* key);

}  // namespace

wisp::Result<std::string> read_hub_address(HMODULE host) {
  auto get = reinterpret_cast<GetGlobalMapString>(
      reinterpret_cast<void*>(GetProcAddress(host, "hox_get_global_map_string")));
  if (!get) return wisp::Error("the host application does not export hox_get_global_map_string");
  const std::string key = "wisp_addr";
  const char* value = get(key.c_str());
  if (!value) return wisp::Error("the host application holds no value under \"wisp_addr\"");
  std::string address(value);
  if (!wisp::utf8::valid(address)) return wisp::Error("the value under \"wisp_addr\" is not UTF-8");
  return address;
}

}  // namespace hoxprocessservice
