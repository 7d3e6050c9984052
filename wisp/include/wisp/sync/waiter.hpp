#pragma once
// The suspended side of every wait in the primitives of this folder: a task
// (through its completion handler) or a plain thread (through a condition
// variable), woken once by whichever thread makes the awaited change.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <type_traits>
#include <utility>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/error.hpp>
#include <asio/execution/outstanding_work.hpp>
#include <asio/post.hpp>
#include <asio/prefer.hpp>

namespace wisp::sync_detail {

class Waiter {
 public:
  virtual ~Waiter() = default;
  // Called exactly once, by the thread that took the waiter off its list.
  virtual void wake(std::error_code ec) = 0;
};

// Resumes a task: the handler runs on its own executor, never inline on the
// waking thread, which may hold a lock the task is about to take.
template <class Handler>
class HandlerWaiter final : public Waiter {
 public:
  explicit HandlerWaiter(Handler handler)
      : work_(asio::prefer(asio::get_associated_executor(handler),
                           asio::execution::outstanding_work.tracked)),
        handler_(std::move(handler)) {}

  void wake(std::error_code ec) override {
    asio::post(work_, [handler = std::move(handler_), ec]() mutable { std::move(handler)(ec); });
  }

 private:
  // Keeps the executor's context running while the task is suspended here.
  std::decay_t<decltype(asio::prefer(std::declval<asio::associated_executor_t<Handler>>(),
                                     asio::execution::outstanding_work.tracked))>
      work_;
  Handler handler_;
};

// Blocks a plain thread until woken.
class BlockingWaiter final : public Waiter {
 public:
  void wake(std::error_code ec) override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    ec_ = ec;
    cv_.notify_one();
  }

  std::error_code wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return woken_; });
    return ec_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::error_code ec_;
};

// Calls the owner's cancel function when the task's wait is cancelled. It
// holds only shared state, so a late signal after the wake is harmless.
template <class Cancel>
struct Canceller {
  Canceller(Cancel c, std::shared_ptr<Waiter> w) : cancel(std::move(c)), waiter(std::move(w)) {}
  void operator()(asio::cancellation_type) { cancel(waiter); }
  Cancel cancel;
  std::shared_ptr<Waiter> waiter;
};

// Suspends the calling task until woken. `enqueue(std::shared_ptr<Waiter>)`
// runs at once and either wakes the waiter itself or stores it for a later
// wake. Where the task's cancellation slot is connected (for instance inside
// `a || b`), a cancellation calls `cancel(waiter)`, which must wake the
// waiter with operation_aborted if it is still stored and do nothing if it
// was woken already; both run under the owner's own mutex, so exactly one
// of them wakes it. As with every Asio operation, a signal that comes while
// the wait is being set up is lost: a task that races waits with `||` on
// several worker threads should run on a strand, where the two never meet.
// Pass nullptr as `cancel` for a wait that cannot be
// cancelled (lock waits: the system never gives up on a lock).
template <class Token, class Enqueue, class Cancel>
auto async_wait(Enqueue enqueue, Cancel cancel, Token&& token) {
  return asio::async_initiate<Token, void(std::error_code)>(
      [](auto handler, Enqueue enqueue, Cancel cancel) {
        [[maybe_unused]] auto slot = asio::get_associated_cancellation_slot(handler);
        auto waiter = std::make_shared<HandlerWaiter<decltype(handler)>>(std::move(handler));
        if constexpr (!std::is_same_v<Cancel, std::nullptr_t>) {
          if (slot.is_connected()) slot.template emplace<Canceller<Cancel>>(std::move(cancel), waiter);
        }
        enqueue(std::shared_ptr<Waiter>(waiter));
      },
      token, std::move(enqueue), std::move(cancel));
}

}  // namespace wisp::sync_detail
