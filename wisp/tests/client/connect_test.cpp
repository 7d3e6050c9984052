// Opening the hub's pipe as a client: a busy pipe is waited for, any other
// failure ends the open at once, and nothing is started on failure.

#include <windows.h>

#include <chrono>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "raw_pipe_fixture.hpp"
#include "win32/busy_pipe.hpp"
#include "wisp/pipe_client.hpp"

namespace client_test {
namespace {

using ConnectOutcome = wisp::Result<std::shared_ptr<wisp::Client>>;

TEST(PipeClient, OpensAListeningInstanceAndRegistersIt) {
  auto name = hub_test::unique_address();
  auto peer = PipePeer::listen(name);
  ASSERT_TRUE(succeeded(peer));
  asio::io_context io;
  auto pipe = wisp::connect_pipe_client(io.get_executor(), name);
  ASSERT_TRUE(succeeded(pipe));
  EXPECT_TRUE(pipe->is_open());
}

TEST(ClientConnect, MissingPipeFailsAtOnceAndStartsNothing) {
  asio::io_context io;
  std::optional<ConnectOutcome> outcome;
  const auto started = std::chrono::steady_clock::now();
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        outcome.emplace(co_await wisp::Client::connect(hub_test::unique_address()));
      },
      asio::detached);
  // The context stops once no work is left: a reader left behind would keep it.
  io.run_for(testing_win32::default_deadline);
  EXPECT_TRUE(io.stopped());
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(*outcome);
  EXPECT_EQ(outcome->error().os_code(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(outcome->error().text().ends_with("(os error 2)")) << outcome->error().text();
  // Only a busy pipe is waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - started, wisp::busy_pipe_wait);
}

// No instance listens when the connect starts: the one there is taken, as
// the hub's is between a connection and its next instance. The connect
// waits and joins the next instance, made a little later.
TEST(ClientConnect, NoListeningInstanceIsWaitedFor) {
  wisp::Runtime runtime(2);
  auto name = hub_test::unique_address();
  auto busy = testing_win32::BusyPipe::make(name);
  ASSERT_TRUE(succeeded(busy));
  auto connecting = start(runtime, wisp::Client::connect(name));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto next = (*busy)->listen_again();
  ASSERT_TRUE(succeeded(next));

  ASSERT_TRUE(completes_within(connecting, testing_win32::default_deadline));
  auto client = connecting.get();
  ASSERT_TRUE(succeeded(client));
  auto sent = run(runtime, (*client)->send(wisp::Message{wisp::RegisterPort{"Joined"}}));
  ASSERT_TRUE(sent && succeeded(*sent));
  EXPECT_EQ((*next)->next_line(), wisp::Message{wisp::RegisterPort{"Joined"}}.to_line());
}

// The pipe goes while the connect waits for an instance: it fails as on a
// missing pipe, once the wait has ended, not at the bound.
TEST(ClientConnect, APipeThatGoesDuringTheWaitFailsAsMissing) {
  wisp::Runtime runtime(2);
  auto name = hub_test::unique_address();
  auto busy = testing_win32::BusyPipe::make(name);
  ASSERT_TRUE(succeeded(busy));
  const auto started = std::chrono::steady_clock::now();
  auto connecting = start(runtime, wisp::Client::connect(name));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  busy->reset();

  ASSERT_TRUE(completes_within(connecting, testing_win32::default_deadline));
  auto outcome = connecting.get();
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().os_code(), ERROR_FILE_NOT_FOUND) << outcome.error().report();
  EXPECT_LT(std::chrono::steady_clock::now() - started, wisp::busy_pipe_wait);
}

// The same busy pipe under another spelling of its name, one that the open
// takes and finds busy but that the wait refuses at once: the open fails
// busy then, as it does once the wait has run out, instead of trying the
// two again and again until the bound.
TEST(ClientConnect, ABusyPipeWhoseWaitIsRefusedFailsBusyAtOnce) {
  wisp::Runtime runtime(2);
  auto name = hub_test::unique_address();
  auto busy = testing_win32::BusyPipe::make(name);
  ASSERT_TRUE(succeeded(busy));
  const std::string device_name =
      R"(\\?\GLOBALROOT\Device\NamedPipe\)" + name.substr(std::string(R"(\\.\pipe\)").size());
  const auto started = std::chrono::steady_clock::now();
  auto outcome = run(runtime, wisp::Client::connect(device_name));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(*outcome);
  EXPECT_EQ(outcome->error().os_code(), ERROR_PIPE_BUSY) << outcome->error().report();
  EXPECT_TRUE(outcome->error().text().ends_with("(os error 231)")) << outcome->error().text();
  EXPECT_LT(took, wisp::busy_pipe_wait / 2) << "it tried until the bound";
}

}  // namespace
}  // namespace client_test
