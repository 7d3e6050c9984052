#pragma once
// How the stand-in taskbar makes the UI Automation stand-in's rectangle reads
// fail now and then, as the read of a task button fails when its window
// closes between the search and the read, and hears of each failure.

#include <windows.h>

namespace uia_stand_in {

// A property of the "Shell_TrayWnd" window: while it holds N > 0, every Nth
// rectangle read of an element inside that window fails, counted by the
// process that reads.
inline constexpr const wchar_t* unreadable_property = L"UiaStandInUnreadable";

// Posted to that window after each read that failed.
inline UINT read_failed_message() {
  static const UINT message = RegisterWindowMessageW(L"UiaStandInReadFailed");
  return message;
}

}  // namespace uia_stand_in
