/*
 * Both methods share one lock, so the writing flag flips only when the queue empties, and a later
 * put then starts a new writer.
 */
#include "outbox.hpp"

#include <utility>

namespace wisp_js {

bool Outbox::put(OutgoingMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
  // The old flag comes back: only a put that finds no writer gets true.
  return !std::exchange(writing_, true);
}

std::optional<OutgoingMessage> Outbox::take() {
  std::lock_guard lock(mutex_);
  if (messages_.empty()) {
    writing_ = false;
    return std::nullopt;
  }
  OutgoingMessage next = std::move(messages_.front());
  messages_.pop_front();
  return next;
}

}  // namespace wisp_js
