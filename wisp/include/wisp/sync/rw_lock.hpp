#pragma once
// An asynchronous reader-writer lock over a value, first come first served:
// a task waiting to write holds back the readers that ask after it.

#include <utility>

#include <asio/awaitable.hpp>

#include "wisp/sync/fair_lock.hpp"

namespace wisp {

template <class T>
class RwLock {
 public:
  using ReadGuard = sync_detail::Guard<const T, sync_detail::Mode::shared>;
  using WriteGuard = sync_detail::Guard<T, sync_detail::Mode::exclusive>;

  RwLock() = default;
  explicit RwLock(T value) : value_(std::move(value)) {}

  asio::awaitable<ReadGuard> read() {
    co_await lock_.acquire(sync_detail::Mode::shared);
    co_return ReadGuard(lock_, value_);
  }
  asio::awaitable<WriteGuard> write() {
    co_await lock_.acquire(sync_detail::Mode::exclusive);
    co_return WriteGuard(lock_, value_);
  }

  // For plain threads; never on a thread that a holder needs to go on.
  ReadGuard blocking_read() {
    lock_.acquire_blocking(sync_detail::Mode::shared);
    return ReadGuard(lock_, value_);
  }
  WriteGuard blocking_write() {
    lock_.acquire_blocking(sync_detail::Mode::exclusive);
    return WriteGuard(lock_, value_);
  }

 private:
  sync_detail::FairLock lock_;
  T value_{};
};

}  // namespace wisp
