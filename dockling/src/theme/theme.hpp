#pragma once

namespace dockling {

// Whether the current user's "SystemUsesLightTheme" is the DWORD 1. Read
// afresh at every call. A value that cannot be read (no key, no value, another
// type) counts as not light.
bool system_uses_light_theme();

}  // namespace dockling
