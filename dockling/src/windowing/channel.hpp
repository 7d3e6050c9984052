#pragma once
// The event loop's queue of user events: unbounded, first in first out, any
// number of senders, one receiver.

#include <deque>
#include <mutex>
#include <utility>

namespace dockling::windowing {

template <class T>
class Channel {
 public:
  // Runs `before_push` and, when it returns true, queues `value`, both under
  // the channel's lock, so that the receiver cannot take the queue in between.
  // Returns what `before_push` returned. With the receiver gone the value is
  // dropped silently.
  template <class F>
  bool push_if(T&& value, F before_push) {
    std::lock_guard lock(mutex_);
    if (!before_push()) return false;
    if (receiver_open_) items_.push_back(std::move(value));
    return true;
  }

  std::deque<T> take_all() {
    std::lock_guard lock(mutex_);
    return std::exchange(items_, {});
  }

  void close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_open_ = false;
    items_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<T> items_;
  bool receiver_open_ = true;
};

}  // namespace dockling::windowing
