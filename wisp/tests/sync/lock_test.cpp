// The asynchronous locks: sharing, exclusion, first-come-first-served order,
// and plain threads taking them by blocking.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/sync/mutex.hpp"
#include "wisp/sync/oneshot.hpp"
#include "wisp/sync/runtime.hpp"
#include "wisp/sync/rw_lock.hpp"

namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// Bounds every run_for and every future wait, so a lock that never lets a task in fails the test
// after this long instead of hanging it.
constexpr auto deadline = 15s;

// A task that takes the lock in the given mode, notes it, and holds it
// until `release` fires.
asio::awaitable<void> hold_read(wisp::RwLock<int>& lock, Log& log, std::string name,
                                wisp::oneshot::Receiver<bool> release) {
  // The guard lives in the coroutine frame, so the read lock stays held across the await below and
  // is let go only when release.recv() completes and the task ends.
  auto guard = co_await lock.read();
  log.push_back(name);
  co_await release.recv();
}

// Mirrors hold_read on the exclusive side; the log entry marks when the write lock was granted,
// not when it was asked for.
asio::awaitable<void> hold_write(wisp::RwLock<int>& lock, Log& log, std::string name,
                                 wisp::oneshot::Receiver<bool> release) {
  auto guard = co_await lock.write();
  log.push_back(name);
  co_await release.recv();
}

TEST(RwLock, ReadersShareTheLock) {
  asio::io_context io;
  wisp::RwLock<int> lock;
  Log log;
  auto [tx1, rx1] = wisp::oneshot::channel<bool>();
  auto [tx2, rx2] = wisp::oneshot::channel<bool>();
  asio::co_spawn(io, hold_read(lock, log, "r1", std::move(rx1)), asio::detached);
  asio::co_spawn(io, hold_read(lock, log, "r2", std::move(rx2)), asio::detached);
  io.poll();
  // One poll logging both names shows r2 was granted while r1 still held its guard; with exclusion
  // only "r1" would be logged.
  EXPECT_EQ(log, (Log{"r1", "r2"}));
  std::move(tx1).send(true);
  std::move(tx2).send(true);
  // Drains both released tasks so their guards are dropped within this test.
  io.run_for(deadline);
}

// Table of arrivals: each holder takes the lock in turn and keeps it until
// released; the log tells who got it while the first still held it, and
// the order in which the rest followed once everything was released.
struct OrderCase {
  // Becomes the test's suffix through the name generator given to INSTANTIATE_TEST_SUITE_P.
  const char* name;
  // Only the first character is checked, so "w" and "w1" are both writes.
  std::vector<std::string> arrivals;  // "r..." reads, "w..." writes
  Log while_first_holds;
  Log in_the_end;
};

class RwLockOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(RwLockOrder, ServesInOrderOfArrival) {
  const auto& c = GetParam();
  asio::io_context io;
  wisp::RwLock<int> lock;
  Log log;
  // Kept in arrival order, so releases[i] frees the i-th arrival.
  std::vector<wisp::oneshot::Sender<bool>> releases;
  for (const auto& who : c.arrivals) {
    auto [tx, rx] = wisp::oneshot::channel<bool>();
    releases.push_back(std::move(tx));
    if (who[0] == 'r')
      asio::co_spawn(io, hold_read(lock, log, who, std::move(rx)), asio::detached);
    else
      asio::co_spawn(io, hold_write(lock, log, who, std::move(rx)), asio::detached);
    // On this single-threaded context each spawned task either gets the lock or queues before the
    // next one is spawned, which fixes the arrival order.
    io.poll();  // each arrives, and queues, before the next
  }
  EXPECT_EQ(log, c.while_first_holds);
  // Releasing the holders one by one, from the first, lets the rest in.
  for (auto& tx : releases) {
    // A release sent before its holder got in is stored in the channel, so that holder logs and
    // ends at once when it is later let in.
    std::move(tx).send(true);
    io.poll();
  }
  io.run_for(deadline);
  // For {"r1", "w", "r2"}: r2 queues behind the waiting w although r1 holds a read lock, so only
  // "r1" is logged at first; freeing r1 lets w in, and freeing w lets r2 in.
  EXPECT_EQ(log, c.in_the_end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RwLockOrder,
    testing::Values(
        OrderCase{"WaitingWriterHoldsBackLaterReaders", {"r1", "w", "r2"}, {"r1"}, {"r1", "w", "r2"}},
        OrderCase{"WriterExcludesReaders", {"w", "r1", "r2"}, {"w"}, {"w", "r1", "r2"}},
        OrderCase{"WritersOneAtATime", {"w1", "w2", "w3"}, {"w1"}, {"w1", "w2", "w3"}},
        OrderCase{"ReadersAfterAWriterShareIt", {"w1", "r1", "r2", "w2", "r3"},
                  {"w1"}, {"w1", "r1", "r2", "w2", "r3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RwLock, ReadersAfterAWriterAreLetInTogether) {
  asio::io_context io;
  wisp::RwLock<int> lock;
  Log log;
  auto [txw, rxw] = wisp::oneshot::channel<bool>();
  auto [tx1, rx1] = wisp::oneshot::channel<bool>();
  auto [tx2, rx2] = wisp::oneshot::channel<bool>();
  asio::co_spawn(io, hold_write(lock, log, "w", std::move(rxw)), asio::detached);
  asio::co_spawn(io, hold_read(lock, log, "r1", std::move(rx1)), asio::detached);
  asio::co_spawn(io, hold_read(lock, log, "r2", std::move(rx2)), asio::detached);
  io.poll();
  std::move(txw).send(true);
  // A single poll after the writer's release is enough for r1 and r2 to be granted together.
  io.poll();
  // Both readers hold it at once, neither released yet.
  EXPECT_EQ(log, (Log{"w", "r1", "r2"}));
  std::move(tx1).send(true);
  std::move(tx2).send(true);
  io.run_for(deadline);
}

TEST(RwLock, GuardsGiveTheValue) {
  asio::io_context io;
  wisp::RwLock<std::string> lock("a");
  std::string seen;
  asio::co_spawn(io, [&]() -> asio::awaitable<void> {
    { auto w = co_await lock.write(); *w += "b"; w->push_back('c'); }
    auto r = co_await lock.read();
    seen = *r;
  }, asio::detached);
  io.run_for(deadline);
  EXPECT_EQ(seen, "abc");
  // Runs on the test thread after io.run_for has finished, so nothing else holds the lock.
  EXPECT_EQ(*lock.blocking_read(), "abc");
}

TEST(RwLock, PlainThreadWaitsForTheTask) {
  wisp::Runtime rt(2);
  wisp::RwLock<int> lock;
  auto [tx, rx] = wisp::oneshot::channel<bool>();
  std::promise<void> holding;
  std::promise<int> seen_at_release;
  asio::co_spawn(rt.executor(), [&, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
    auto g = co_await lock.read();
    // Tells the test thread the read lock is held before the writer thread starts.
    holding.set_value();
    co_await rx.recv();
    seen_at_release.set_value(*g);
  }, asio::detached);
  holding.get_future().wait();
  std::promise<void> trying;
  std::thread writer([&] {
    // Set just before blocking_write is called, so the release below is sent while the writer is
    // asking for the lock or about to.
    trying.set_value();
    *lock.blocking_write() = 5;
  });
  trying.get_future().wait();
  std::move(tx).send(true);
  writer.join();
  auto seen = seen_at_release.get_future();
  ASSERT_EQ(seen.wait_for(deadline), std::future_status::ready);
  // The task reads the value only after its release arrives; 0 means the write of 5 had not
  // happened while the read guard was held.
  EXPECT_EQ(seen.get(), 0) << "the writer got in while the task read";
  EXPECT_EQ(*lock.blocking_read(), 5);
}

// Many tasks on several workers: a writer changes two numbers one after
// the other, with a suspension between; no reader ever sees them differ.
TEST(RwLock, ExcludesUnderContention) {
  struct Pair { int a = 0; int b = 0; };
  wisp::Runtime rt(4);
  wisp::RwLock<Pair> lock;
  std::atomic<int> done = 0, torn = 0;
  constexpr int writers = 100, readers = 100;
  for (int i = 0; i < writers + readers; ++i) {
    // Even indices write, so 100 writers and 100 readers are spawned over four workers.
    bool write = i % 2 == 0;
    asio::co_spawn(rt.executor(), [&, write]() -> asio::awaitable<void> {
      if (write) {
        auto g = co_await lock.write();
        ++g->a;
        // Suspends the writer between ++a and ++b so other tasks can run in the gap; only the lock
        // keeps readers from seeing a one ahead of b.
        co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
        ++g->b;
      } else {
        auto g = co_await lock.read();
        // Checked before and after a suspension, so a writer slipping in while the read guard is
        // held would be counted.
        if (g->a != g->b) ++torn;
        co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
        if (g->a != g->b) ++torn;
      }
      ++done;
    }, asio::detached);
  }
  auto end = std::chrono::steady_clock::now() + deadline;
  while (done < writers + readers && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  ASSERT_EQ(done, writers + readers);
  EXPECT_EQ(torn, 0);
  auto g = lock.blocking_read();
  // Each writer adds one to both numbers, so both end at 100.
  EXPECT_EQ(g->a, writers);
  EXPECT_EQ(g->b, writers);
}

TEST(Mutex, ServesInOrderOfArrival) {
  asio::io_context io;
  wisp::Mutex<int> mutex;
  Log log;
  auto [tx, rx] = wisp::oneshot::channel<bool>();
  asio::co_spawn(io, [&, rx = std::move(rx)]() mutable -> asio::awaitable<void> {
    auto g = co_await mutex.lock();
    log.push_back("first");
    co_await rx.recv();
  }, asio::detached);
  io.poll();
  // Each task is polled right after it is spawned, so it queues on the held mutex in the order of
  // this list.
  for (const char* name : {"second", "third", "fourth"}) {
    asio::co_spawn(io, [&, name]() -> asio::awaitable<void> {
      auto g = co_await mutex.lock();
      log.push_back(name);
      ++*g;
    }, asio::detached);
    io.poll();
  }
  EXPECT_EQ(log, Log{"first"}) << "nobody got in while the first held it";
  std::move(tx).send(true);
  io.run_for(deadline);
  EXPECT_EQ(log, (Log{"first", "second", "third", "fourth"}));
  // Three tasks each added one after the first, which changed nothing, so the value is 3.
  EXPECT_EQ(*mutex.blocking_lock(), 3);
}

}  // namespace
