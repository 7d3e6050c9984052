#pragma once
// Waiting on a thread that owns windows: its messages, those sent to it from
// other threads included, are handled while it waits.

#include <chrono>
#include <functional>

#include "win32/wait.hpp"

namespace testing_win32 {

// True as soon as `condition` holds; false when the deadline passes first.
bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds deadline = default_deadline);

}  // namespace testing_win32
