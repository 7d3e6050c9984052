#include "wisp/sync/fair_lock.hpp"

#include <vector>

namespace wisp::sync_detail {

bool FairLock::free_for(Mode mode) const {
  return mode == Mode::shared ? !writer_ : !writer_ && readers_ == 0;
}

void FairLock::take(Mode mode) {
  if (mode == Mode::shared)
    ++readers_;
  else
    writer_ = true;
}

bool FairLock::try_acquire(Mode mode) {
  std::lock_guard lock(mutex_);
  // Anyone already waiting came first.
  if (!queue_.empty() || !free_for(mode)) return false;
  take(mode);
  return true;
}

void FairLock::enqueue(Mode mode, std::shared_ptr<Waiter> waiter) {
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || !free_for(mode)) {
      queue_.push_back({mode, std::move(waiter)});
      return;
    }
    take(mode);
  }
  waiter->wake({});
}

void FairLock::acquire_blocking(Mode mode) {
  if (try_acquire(mode)) return;
  auto waiter = std::make_shared<BlockingWaiter>();
  enqueue(mode, waiter);
  waiter->wait();
}

void FairLock::release(Mode mode) {
  std::vector<std::shared_ptr<Waiter>> granted;
  {
    std::lock_guard lock(mutex_);
    if (mode == Mode::shared)
      --readers_;
    else
      writer_ = false;
    // Grant from the front for as long as the front fits: one writer, or
    // a run of readers up to the next writer.
    while (!queue_.empty() && free_for(queue_.front().mode)) {
      take(queue_.front().mode);
      granted.push_back(std::move(queue_.front().waiter));
      queue_.pop_front();
    }
  }
  for (auto& waiter : granted) waiter->wake({});
}

}  // namespace wisp::sync_detail
