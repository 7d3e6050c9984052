/*
 * Polls a condition on a thread that owns windows, handling every queued message before each
 * check.
 */
#include "win32/message_pump.hpp"

#include <windows.h>

namespace testing_win32 {

bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Waits at most 10 ms, or less when input or a sent message arrives, so the next round handles
    // it and checks again promptly.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace testing_win32
