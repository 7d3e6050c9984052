/*
 * Combines the enabled setting and the taskbar overlap into one check.
 */
#include "main/visibility.hpp"

#include "attach/taskbar_state.hpp"
#include "main/settings.hpp"

namespace dockling {

bool widget_shown() { return ENABLED().load() && OVERLAPPING().load() != 1; }

}  // namespace dockling
