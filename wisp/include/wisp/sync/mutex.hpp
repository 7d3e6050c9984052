#pragma once
// An asynchronous lock over a value that is only ever taken exclusively,
// first come first served.

#include <utility>

#include <asio/awaitable.hpp>

#include "wisp/sync/fair_lock.hpp"

namespace wisp {

template <class T>
class Mutex {
 public:
  using Guard = sync_detail::Guard<T, sync_detail::Mode::exclusive>;

  Mutex() = default;
  explicit Mutex(T value) : value_(std::move(value)) {}

  // Const, as locking does not change the value: a map held for reading
  // still lets its entries' locks be taken.
  asio::awaitable<Guard> lock() const {
    co_await lock_.acquire(sync_detail::Mode::exclusive);
    co_return Guard(lock_, value_);
  }

  // For plain threads; never on a thread that a holder needs to go on.
  Guard blocking_lock() const {
    lock_.acquire_blocking(sync_detail::Mode::exclusive);
    return Guard(lock_, value_);
  }

 private:
  mutable sync_detail::FairLock lock_;
  mutable T value_{};
};

}  // namespace wisp
