#pragma once

#include <future>
#include <string>

namespace wispdispatcherhox {

// Starts a task on RUNTIME that owns `address` and serves the hub on it.
// When the hub stops, the task writes the failure to standard error and
// ends; nothing restarts it. The future is the task's handle.
std::future<void> start_hub(std::string address);

}  // namespace wispdispatcherhox
