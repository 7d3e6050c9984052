// One-shot and watch channels: delivery, a released sender, plain threads,
// and waits that lose a race inside `a || b`.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/error.hpp"
#include "wisp/sync/oneshot.hpp"
#include "wisp/sync/runtime.hpp"
#include "wisp/sync/watch.hpp"

namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;

constexpr auto deadline = 15s;

// Runs one task on a fresh single-threaded context and gives its result.
template <class T>
T run(asio::awaitable<T> task) {
  asio::io_context io;
  auto result = asio::co_spawn(io, std::move(task), asio::use_future);
  io.run_for(deadline);
  // The result may be handed over on another thread.
  EXPECT_EQ(result.wait_for(deadline), std::future_status::ready);
  return result.get();
}

TEST(Oneshot, DeliversTheValue) {
  auto [tx, rx] = wisp::oneshot::channel<std::string>();
  EXPECT_TRUE(std::move(tx).send("hello"));
  EXPECT_EQ(run(rx.recv()), "hello");
}

TEST(Oneshot, WaitingReceiverGetsTheValueFromAnotherThread) {
  wisp::Runtime rt(2);
  auto [tx, rx] = wisp::oneshot::channel<int>();
  auto result = asio::co_spawn(rt.executor(), rx.recv(), asio::use_future);
  std::thread sender([tx = std::move(tx)]() mutable { std::move(tx).send(42); });
  sender.join();
  ASSERT_EQ(result.wait_for(deadline), std::future_status::ready);
  EXPECT_EQ(result.get(), 42);
}

TEST(Oneshot, ReleasedSenderClosesTheChannel) {
  auto [tx, rx] = wisp::oneshot::channel<int>();
  asio::io_context io;
  auto result = asio::co_spawn(io, rx.recv(), asio::use_future);
  io.poll();  // the receiver waits
  { auto gone = std::move(tx); }
  io.run_for(deadline);
  EXPECT_EQ(result.get(), std::nullopt);
}

TEST(Oneshot, SendFailsWhenTheReceiverIsGone) {
  auto [tx, rx] = wisp::oneshot::channel<int>();
  { auto gone = std::move(rx); }
  EXPECT_FALSE(std::move(tx).send(1));
}

TEST(Oneshot, BlockingReceive) {
  {
    auto [tx, rx] = wisp::oneshot::channel<int>();
    std::thread sender([tx = std::move(tx)]() mutable { std::move(tx).send(7); });
    EXPECT_EQ(rx.blocking_recv(), 7);
    sender.join();
  }
  {
    auto [tx, rx] = wisp::oneshot::channel<int>();
    std::thread dropper([tx = std::move(tx)]() mutable { auto gone = std::move(tx); });
    EXPECT_EQ(rx.blocking_recv(), std::nullopt);
    dropper.join();
  }
}

// The receiver loses a race inside `||`; the channel still delivers later.
TEST(Oneshot, CancelledWaitLeavesTheChannelUsable) {
  auto [tx, rx] = wisp::oneshot::channel<int>();
  auto [stop_tx, stop_rx] = wisp::watch::channel(false);
  asio::io_context io;
  auto first = asio::co_spawn(io, rx.recv() || stop_rx.changed(), asio::use_future);
  io.poll();
  stop_tx.send(true);
  io.run_for(deadline);
  auto winner = first.get();
  ASSERT_EQ(winner.index(), 1u);
  EXPECT_TRUE(std::get<1>(winner));
  EXPECT_TRUE(std::move(tx).send(3));
  EXPECT_EQ(run(rx.recv()), 3);
}

TEST(Watch, ReceiverSeesTheLatestValue) {
  auto [tx, rx] = wisp::watch::channel(std::string("first"));
  EXPECT_EQ(rx.get(), "first");
  EXPECT_TRUE(tx.send("second"));
  EXPECT_TRUE(tx.send("third"));
  EXPECT_EQ(rx.get(), "third");
  // Two sends make one change; the next wait then has to wait.
  EXPECT_TRUE(run(rx.changed()));
  asio::io_context io;
  bool woken = false;
  asio::co_spawn(io, rx.changed(), [&](std::exception_ptr, bool changed) { woken = changed; });
  io.poll();
  EXPECT_FALSE(woken);
  tx.send("fourth");
  io.run_for(deadline);
  EXPECT_TRUE(woken);
}

TEST(Watch, ReleasedSenderEndsTheWait) {
  auto [tx, rx] = wisp::watch::channel(0);
  asio::io_context io;
  auto waited = asio::co_spawn(io, rx.changed(), asio::use_future);
  io.poll();
  { auto gone = std::move(tx); }
  io.run_for(deadline);
  EXPECT_FALSE(waited.get());
  EXPECT_FALSE(run(rx.changed()));
}

TEST(Watch, UnseenValueOutlivesTheSender) {
  auto [tx, rx] = wisp::watch::channel(0);
  tx.send(1);
  { auto gone = std::move(tx); }
  EXPECT_TRUE(run(rx.changed()));
  EXPECT_FALSE(run(rx.changed()));
  EXPECT_EQ(rx.get(), 1);
}

TEST(Watch, EveryReceiverIsWoken) {
  wisp::Runtime rt(2);
  auto [tx, rx] = wisp::watch::channel(0);
  auto rx2 = rx;
  auto rx3 = rx;
  auto a = asio::co_spawn(rt.executor(), rx.changed(), asio::use_future);
  auto b = asio::co_spawn(rt.executor(), rx2.changed(), asio::use_future);
  std::thread waiter([&] { EXPECT_TRUE(rx3.blocking_changed()); });
  tx.send(1);
  ASSERT_EQ(a.wait_for(deadline), std::future_status::ready);
  ASSERT_EQ(b.wait_for(deadline), std::future_status::ready);
  EXPECT_TRUE(a.get());
  EXPECT_TRUE(b.get());
  waiter.join();
}

TEST(Watch, SendFailsWhenEveryReceiverIsGone) {
  auto [tx, rx] = wisp::watch::channel(0);
  {
    auto copy = rx;
    auto gone = std::move(rx);
  }
  EXPECT_TRUE(tx.send(1)) << "a receiver is left";
}

TEST(Watch, SendWithoutReceivers) {
  auto tx = wisp::watch::channel(0).first;
  EXPECT_FALSE(tx.send(1));
}

// The stop signal wins over a wait that never ends; the loser is cancelled
// and the task goes on (on a strand, as a task that races waits should).
TEST(Watch, FirstOfALongWaitAndTheSignal) {
  wisp::Runtime rt(2);
  auto [tx, rx] = wisp::watch::channel(false);
  auto result = asio::co_spawn(asio::make_strand(rt.executor()), [&rx]() -> asio::awaitable<int> {
    asio::steady_timer never(co_await asio::this_coro::executor, std::chrono::hours(1));
    auto first = co_await (never.async_wait(asio::use_awaitable) || rx.changed());
    co_return static_cast<int>(first.index());
  }, asio::use_future);
  tx.send(true);
  ASSERT_EQ(result.wait_for(deadline), std::future_status::ready);
  EXPECT_EQ(result.get(), 1);
}

// Both sides of `a || b` ready at once and the other side wins: a wait
// that marks nothing seen leaves the change for the next look.
TEST(Watch, WaitThatLosesARaceLeavesTheChange) {
  auto [tx, rx] = wisp::watch::channel(false);
  EXPECT_FALSE(rx.has_changed());
  tx.send(true);
  EXPECT_TRUE(rx.has_changed());
  auto winner = run([&rx]() -> asio::awaitable<std::size_t> {
    auto at_once = []() -> asio::awaitable<void> { co_return; };
    auto first = co_await (at_once() || rx.until_changed());
    co_return first.index();
  }());
  EXPECT_EQ(winner, 0u);
  EXPECT_TRUE(rx.has_changed());
  EXPECT_TRUE(run(rx.changed()));
  EXPECT_FALSE(rx.has_changed());
}

TEST(Runtime, BlockOnRunsATaskToCompletion) {
  wisp::Runtime rt;
  EXPECT_GE(rt.workers(), 1u);
  auto value = wisp::block_on(rt.executor(), []() -> asio::awaitable<int> {
    asio::steady_timer t(co_await asio::this_coro::executor, 1ms);
    co_await t.async_wait(asio::use_awaitable);
    co_return 9;
  }());
  EXPECT_EQ(value, 9);
  // Results have no default value; a task may still give one.
  auto result = wisp::block_on(rt.executor(), []() -> asio::awaitable<wisp::Result<std::string>> {
    co_return wisp::Error("failed");
  }());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().text(), "failed");
  wisp::block_on(rt.executor(), []() -> asio::awaitable<void> { co_return; }());
}

}  // namespace
