#pragma once
// Waiting for a condition with a deadline instead of sleeping a fixed time.

#include <chrono>
#include <functional>

namespace testing_win32 {

// Deadlines are generous: Wine on a loaded two-core machine is slow.
constexpr std::chrono::milliseconds default_deadline{15000};

// True as soon as `condition` holds; false when the deadline passes first.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = default_deadline);

}  // namespace testing_win32
