#pragma once
// The messages that `send` accepted and that are not written yet, in the
// order of the calls. One task at a time writes them, so they reach the pipe
// in that order while `send` itself never waits for the pipe.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "napi/channel.hpp"

namespace wisp_js {

// A message and a hold on the delivery channel, which keeps the host's
// event loop alive until the message is written, as a socket's pending
// write does.
struct OutgoingMessage {
  std::string text;
  napi::DeliveryChannel::Handle keep_alive;
};

class Outbox {
 public:
  // Queues `message`; true when no task is writing, so the caller starts one.
  bool put(OutgoingMessage message);
  // The next message for the writing task; none once the queue is empty,
  // which ends that task.
  std::optional<OutgoingMessage> take();

 private:
  std::mutex mutex_;
  std::deque<OutgoingMessage> messages_;
  bool writing_ = false;
};

}  // namespace wisp_js
