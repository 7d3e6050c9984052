#pragma once
// The widget's process-wide settings that the input modules read. Made on
// first use and kept until the process ends.

#include <atomic>
#include <string>

#include "wisp/sync/rw_lock.hpp"
#include "wisp/sync/runtime.hpp"

namespace dockling {

// The widget's asynchronous run time; never shut down.
wisp::Runtime& RUNTIME();

std::atomic<bool>& ENABLED();

// "both" at first.
wisp::RwLock<std::string>& SHOW_MODE();

}  // namespace dockling
