#pragma once
// The core of the asynchronous locks: shared and exclusive holders, served
// strictly in order of arrival, so a waiting writer holds back every reader
// that comes after it. Waiting suspends the task, not its thread; plain
// threads can take the same lock by blocking.

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/sync/waiter.hpp"

namespace wisp::sync_detail {

enum class Mode { shared, exclusive };

class FairLock {
 public:
  FairLock() = default;
  FairLock(const FairLock&) = delete;
  FairLock& operator=(const FairLock&) = delete;

  asio::awaitable<void> acquire(Mode mode) {
    if (try_acquire(mode)) co_return;
    // Named first: GCC 12 mishandles temporaries inside a co_await.
    auto wait = async_wait([this, mode](std::shared_ptr<Waiter> w) { enqueue(mode, std::move(w)); },
                           nullptr, asio::use_awaitable);
    co_await std::move(wait);
  }

  // Must not run on the only thread that could release the lock.
  void acquire_blocking(Mode mode);

  void release(Mode mode);

 private:
  struct Pending {
    Mode mode;
    std::shared_ptr<Waiter> waiter;
  };

  bool try_acquire(Mode mode);
  void enqueue(Mode mode, std::shared_ptr<Waiter> waiter);
  bool free_for(Mode mode) const;
  void take(Mode mode);

  std::mutex mutex_;
  int readers_ = 0;
  bool writer_ = false;
  std::deque<Pending> queue_;
};

// Access to the value behind a held lock; releases it when destroyed.
template <class V, Mode M>
class Guard {
 public:
  // Adopts a lock that the caller has just acquired in mode M.
  Guard(FairLock& lock, V& value) : lock_(&lock), value_(&value) {}
  Guard(Guard&& other) noexcept
      : lock_(std::exchange(other.lock_, nullptr)), value_(other.value_) {}
  Guard& operator=(Guard&&) = delete;
  ~Guard() {
    if (lock_) lock_->release(M);
  }

  V& operator*() const { return *value_; }
  V* operator->() const { return value_; }

 private:
  FairLock* lock_;
  V* value_;
};

}  // namespace wisp::sync_detail
