#pragma once
// The widget's process-wide settings, each made on first use and kept until
// the process ends.

#include <atomic>
#include <string>

#include "wisp/sync/rw_lock.hpp"
#include "wisp/sync/runtime.hpp"

namespace dockling {

// The run time of the bus client and of every task the widget starts: one
// worker per logical processor; never shut down.
wisp::Runtime& RUNTIME();

// Whether the widget shows and docks; false until the host application says
// otherwise, true from the start without a hub.
std::atomic<bool>& ENABLED();

// "both", "lyrics", "control", or whatever text the host application sent.
wisp::RwLock<std::string>& SHOW_MODE();

// "auto" follows the system theme; any other text goes to the card as it is.
wisp::RwLock<std::string>& THEME();

}  // namespace dockling
