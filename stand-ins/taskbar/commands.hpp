#pragma once
// Changes to the taskbar's shape, from the command line at start and from
// tests at run time (WM_COPYDATA to "Shell_TrayWnd" with dwData `command_tag`,
// the command as UTF-8 text; the message returns 1 once the change is made).
//
//   edge bottom|left                the screen edge the taskbar stands on
//   height N                        the taskbar's height in pixels (its width
//                                   at the left edge)
//   buttons N                       the number of task buttons
//   band on|off                     the band container with everything in it
//   task-list on|off                the task switcher and task list in the band
//   notify on|off                   the notification area right of the band
//   unreadable N                    every Nth UI Automation rectangle read of
//                                   an element in the taskbar fails, as for a
//                                   task button closing; 0 none (the taskbar
//                                   prints "rectangle read failed" for each)
//   child CLASS LEFT WIDTH          a further child of the taskbar (LEFT and
//                                   WIDTH run downwards at the left edge)
//   reset                           back to the shape at start without commands

#include <string_view>

#include "layout.hpp"

namespace taskbar {

inline constexpr ULONG_PTR command_tag = 0x54424152;  // "TBAR"

// False for a command that is not understood.
bool apply_command(Shape& shape, std::string_view command);

}  // namespace taskbar
