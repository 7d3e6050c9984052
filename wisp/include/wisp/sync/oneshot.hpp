#pragma once
// A single-use channel: the sender hands over one value, once; the receiver
// waits for it and learns when the sender is released without one.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/sync/waiter.hpp"

namespace wisp::oneshot {

namespace detail {

template <class T>
struct State {
  std::mutex mutex;
  std::optional<T> value;
  bool sender_gone = false;
  bool receiver_gone = false;
  std::shared_ptr<sync_detail::Waiter> waiter;

  // Takes the waiter off, under `mutex`, for a wake outside it.
  std::shared_ptr<sync_detail::Waiter> take_waiter() { return std::exchange(waiter, nullptr); }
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

  // False when the receiver is gone; the value is then dropped.
  bool send(T value) && {
    auto state = std::move(state_);
    std::shared_ptr<sync_detail::Waiter> waiter;
    {
      std::lock_guard lock(state->mutex);
      state->sender_gone = true;
      if (state->receiver_gone) return false;
      state->value.emplace(std::move(value));
      waiter = state->take_waiter();
    }
    if (waiter) waiter->wake({});
    return true;
  }

 private:
  void close() {
    if (!state_) return;
    std::shared_ptr<sync_detail::Waiter> waiter;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_gone = true;
      waiter = state_->take_waiter();
    }
    if (waiter) waiter->wake({});
    state_.reset();
  }

  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::State<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) = delete;
  ~Receiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
  }

  // The value; nullopt when the sender was released without one (or the
  // value was taken before). A cancelled wait also gives nullopt.
  asio::awaitable<std::optional<T>> recv() {
    auto state = state_;
    std::error_code ec;
    // Named first: GCC 12 mishandles temporaries inside a co_await.
    auto wait = sync_detail::async_wait(
        [state](std::shared_ptr<sync_detail::Waiter> w) {
          {
            std::lock_guard lock(state->mutex);
            if (!state->value && !state->sender_gone) {
              state->waiter = std::move(w);
              return;
            }
          }
          w->wake({});
        },
        [state](const std::shared_ptr<sync_detail::Waiter>& w) {
          {
            std::lock_guard lock(state->mutex);
            if (state->waiter != w) return;
            state->waiter.reset();
          }
          w->wake(asio::error::operation_aborted);
        },
        asio::redirect_error(asio::use_awaitable, ec));
    co_await std::move(wait);
    // A cancelled wait leaves a value that arrives later in the channel.
    if (ec) co_return std::nullopt;
    co_return take();
  }

  // For plain threads.
  std::optional<T> blocking_recv() {
    auto waiter = std::make_shared<sync_detail::BlockingWaiter>();
    bool wait = false;
    {
      std::lock_guard lock(state_->mutex);
      wait = !state_->value && !state_->sender_gone;
      if (wait) state_->waiter = waiter;
    }
    if (wait) waiter->wait();
    return take();
  }

 private:
  std::optional<T> take() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->value, std::nullopt);
  }

  std::shared_ptr<detail::State<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto state = std::make_shared<detail::State<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace wisp::oneshot
