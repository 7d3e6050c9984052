#pragma once
// What hox_library_init does: draw a hub address, start a hub on it and
// publish the address in the host's string map.

#include <functional>

#include "wisp/sync/runtime.hpp"

namespace wispdispatcherhox {

// Gives the run time to start the hub on (RUNTIME in the plug-in); throws
// when the run time cannot be made.
using RuntimeSource = std::function<wisp::Runtime&()>;

// Every failure is one line on standard error, after which nothing more is
// done: without a run time no hub starts and no address is published.
void start_and_publish(const RuntimeSource& runtime);

}  // namespace wispdispatcherhox
