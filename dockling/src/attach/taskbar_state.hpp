#pragma once
// What the docking passes learn about the taskbar, kept between passes.

#include <atomic>
#include <cstdint>

namespace dockling {

// The taskbar window's height in pixels; at first the height it has then (0
// without a taskbar).
std::atomic<std::int32_t>& TASKBAR_HEIGHT();

// Whether the task buttons reach under the widget: -1 not yet known, 0 no, 1
// yes; 1 also while the last docking pass found no place for the widget. A
// pass that cannot read the task buttons leaves it as it is, but while it is
// still -1 (no pass has placed the widget) such a pass makes it 1.
// While it is 1 the widget is hidden and the mouse hook stands still.
std::atomic<std::int8_t>& OVERLAPPING();

}  // namespace dockling
