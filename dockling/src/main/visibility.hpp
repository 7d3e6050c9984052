#pragma once
// Whether the widget is to be seen.

namespace dockling {

// Enabled by the host application and not overlapped by the task buttons (an
// overlap not yet known counts as none). While it is not, the widget is
// hidden, the mouse hook stands still and no context menu opens.
bool widget_shown();

}  // namespace dockling
