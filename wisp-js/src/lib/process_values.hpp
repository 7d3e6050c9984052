#pragma once
// The addon's process-wide values, each made on first use and kept until the
// process ends (never destroyed: tasks may still run while the process exits).

#include <atomic>
#include <optional>

#include "outbox.hpp"
#include "pipe.hpp"
#include "wisp/sync/runtime.hpp"
#include "wisp/sync/rw_lock.hpp"
#include "wisp/sync/watch.hpp"

namespace wisp_js {

// The sending side of a reader's stop signal. Sending goes through the
// channel's own lock, so `destroy` may send while holding only a read lock.
struct StopSender {
  mutable wisp::watch::Sender<bool> sender;
};

// The addon's own run time, separate from the other deliverables' ones.
wisp::Runtime& RUNTIME();
// The stop signal of the reader that started last.
wisp::RwLock<std::optional<StopSender>>& SHUTDOWN();
// The write half of the connection that `connect` opened last.
wisp::RwLock<std::optional<PipeWriteHalf>>& WRITER();
// Whether a connect has succeeded: WRITER has held a write half ever since.
// Until then `send` drops its message at the call, so that a message sent
// before any connect never reaches a connection made after it.
std::atomic<bool>& CONNECTED();
// The messages that `send` accepted, not written yet.
Outbox& OUTBOX();

}  // namespace wisp_js
