#pragma once

#include <cstdint>
#include <optional>

#include <windows.h>

namespace dockling {

// The task list window inside the band container `band` (in its task
// switcher); null when there is none.
HWND find_task_list(HWND band);

// The right edge, in screen coordinates, of the task buttons: the largest
// right edge of every UI Automation element below `task_list`, 0 for none.
// Nothing when a UI Automation step fails. Needs COM on the calling thread.
std::optional<std::int32_t> task_buttons_right(HWND task_list);

}  // namespace dockling
