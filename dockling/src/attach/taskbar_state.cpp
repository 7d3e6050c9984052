/*
 * Holds the taskbar state shared between docking passes as function-local atomic statics, created
 * on first call.
 */
#include "attach/taskbar_state.hpp"

#include <windows.h>

namespace dockling {

std::atomic<std::int32_t>& TASKBAR_HEIGHT() {
  // Measured once, on first call; after that the value changes only when callers store to it.
  static std::atomic<std::int32_t> height = [] {
    RECT rect{};
    GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &rect);
    return static_cast<std::int32_t>(rect.bottom - rect.top);
  }();
  return height;
}

std::atomic<std::int8_t>& OVERLAPPING() {
  static std::atomic<std::int8_t> overlapping{-1};
  return overlapping;
}

}  // namespace dockling
