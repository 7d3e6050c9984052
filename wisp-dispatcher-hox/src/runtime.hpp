#pragma once
// The plug-in's process-wide values: made on first use, never destroyed.

#include <future>
#include <optional>

#include "wisp/sync/runtime.hpp"
#include "wisp/sync/rw_lock.hpp"

namespace wispdispatcherhox {

// The run time every hub of this process runs on: one worker per logical
// processor, living until the process ends. Throws when its workers cannot
// start (none is left running then); the next use tries again.
wisp::Runtime& RUNTIME();

// The handle of the latest hub task. Only kept: nothing reads it, and
// replacing it leaves the earlier task running.
wisp::RwLock<std::optional<std::future<void>>>& SERVER_TASK();

}  // namespace wispdispatcherhox
