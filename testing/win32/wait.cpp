/*
 * Polls a condition every 10 ms until it holds or the deadline passes. The condition is always
 * tested once, even with a zero deadline.
 */
#include "win32/wait.hpp"

#include <thread>

namespace testing_win32 {

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace testing_win32
