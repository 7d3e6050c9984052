#pragma once

#include <cstdint>
#include <optional>

#include <windows.h>

namespace dockling {

// The right edge, in screen coordinates, of the task buttons inside the band
// container `band`: the largest right edge of every UI Automation element
// below its task list, 0 for none. Nothing when a UI Automation step fails.
// Needs COM on the calling thread.
std::optional<std::int32_t> task_buttons_right(HWND band);

}  // namespace dockling
