#pragma once
// The hub address as the host application holds it in its string map.

#include <windows.h>

#include <string>

#include "wisp/error.hpp"

namespace hoxprocessservice {

// The text under "wisp_addr", asked once through the `host` executable's
// hox_get_global_map_string. The host keeps its text; this returns a copy.
// Fails when the host lacks the function, holds no value, or holds one that
// is not UTF-8.
wisp::Result<std::string> read_hub_address(HMODULE host);

}  // namespace hoxprocessservice
