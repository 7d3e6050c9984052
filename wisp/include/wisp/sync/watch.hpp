#pragma once
// A channel of one value that receivers can read at any time and wait to
// see change; they also learn when the sender is released.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <asio/awaitable.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/sync/waiter.hpp"

namespace wisp::watch {

namespace detail {

template <class T>
struct State {
  explicit State(T initial) : value(std::move(initial)) {}

  std::mutex mutex;
  T value;
  std::uint64_t version = 0;
  bool sender_gone = false;
  int receivers = 0;
  std::vector<std::shared_ptr<sync_detail::Waiter>> waiters;

  // Whether a receiver that has seen `seen` has anything to wake for;
  // under `mutex`.
  bool ready(std::uint64_t seen) const { return version != seen || sender_gone; }

  // Wakes every waiting receiver; the caller has changed the state under
  // `mutex` and hands over the lock.
  void wake_all(std::unique_lock<std::mutex> lock) {
    auto woken = std::move(waiters);
    waiters.clear();
    lock.unlock();
    for (auto& w : woken) w->wake({});
  }
};

}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {}
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Sender() { close(); }

  // Replaces the value and wakes the receivers; false (and nothing stored)
  // when every receiver is gone.
  bool send(T value) {
    std::unique_lock lock(state_->mutex);
    if (state_->receivers == 0) return false;
    state_->value = std::move(value);
    ++state_->version;
    state_->wake_all(std::move(lock));
    return true;
  }

 private:
  void close() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->sender_gone = true;
    state_->wake_all(std::move(lock));
    state_.reset();
  }

  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->receivers;
    seen_ = state_->version;
  }
  Receiver(const Receiver& other) : state_(other.state_), seen_(other.seen_) {
    std::lock_guard lock(state_->mutex);
    ++state_->receivers;
  }
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() {
    std::lock_guard lock(state_->mutex);
    --state_->receivers;
  }

  // A copy of the current value.
  T get() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }

  // Whether changed() would complete at once: a value not yet seen, or the
  // sender gone. Marks nothing seen.
  bool has_changed() const {
    std::lock_guard lock(state_->mutex);
    return state_->ready(seen_);
  }

  // True once a value has been sent that this receiver has not yet seen
  // (it is then marked seen); false when the sender is gone with nothing
  // new, and when the wait is cancelled.
  asio::awaitable<bool> changed() {
    for (;;) {
      if (auto done = check()) co_return *done;
      if (!co_await until_changed()) co_return false;
    }
  }

  // Waits until has_changed() is true and marks nothing seen, so a wait
  // that loses a race inside `a || b` after it was woken leaves the change
  // for the next look. False when the wait is cancelled.
  asio::awaitable<bool> until_changed() {
    auto state = state_;
    std::error_code ec;
    const std::uint64_t seen = seen_;
    // Named first: GCC 12 mishandles temporaries inside a co_await.
    auto wait = sync_detail::async_wait(
        [state, seen](std::shared_ptr<sync_detail::Waiter> w) {
          {
            std::lock_guard lock(state->mutex);
            if (!state->ready(seen)) {
              state->waiters.push_back(std::move(w));
              return;
            }
          }
          w->wake({});
        },
        [state](const std::shared_ptr<sync_detail::Waiter>& w) {
          {
            std::lock_guard lock(state->mutex);
            auto it = std::find(state->waiters.begin(), state->waiters.end(), w);
            if (it == state->waiters.end()) return;
            state->waiters.erase(it);
          }
          w->wake(asio::error::operation_aborted);
        },
        asio::redirect_error(asio::use_awaitable, ec));
    co_await std::move(wait);
    co_return !ec;
  }

  // For plain threads: changed(), blocking.
  bool blocking_changed() {
    for (;;) {
      if (auto done = check()) return *done;
      auto waiter = std::make_shared<sync_detail::BlockingWaiter>();
      {
        std::lock_guard lock(state_->mutex);
        if (state_->ready(seen_)) continue;
        state_->waiters.push_back(waiter);
      }
      waiter->wait();
    }
  }

 private:
  // The answer of changed() when it needs no wait.
  std::optional<bool> check() {
    std::lock_guard lock(state_->mutex);
    if (state_->version != seen_) {
      seen_ = state_->version;
      return true;
    }
    if (state_->sender_gone) return false;
    return std::nullopt;
  }

  std::shared_ptr<detail::State<T>> state_;
  std::uint64_t seen_ = 0;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel(T initial) {
  auto state = std::make_shared<detail::State<T>>(std::move(initial));
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace wisp::watch
