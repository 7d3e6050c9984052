// Opening the hub's pipe as a client: one attempt, no wait for a busy pipe,
// nothing started on failure.

#include <windows.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "raw_pipe_fixture.hpp"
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
}

TEST(ClientConnect, NoListeningInstanceFailsBusyWithoutWaiting) {
  wisp::Runtime runtime(2);
  auto name = hub_test::unique_address();
  auto peer = PipePeer::listen(name);
  ASSERT_TRUE(succeeded(peer));
  auto first = run(runtime, wisp::Client::connect(name));
  ASSERT_TRUE(first && *first);

  // The one instance is taken and none listens: the second open fails with
  // the busy code instead of waiting for an instance.
  auto second = run(runtime, wisp::Client::connect(name));
  ASSERT_TRUE(second);
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error().os_code(), ERROR_PIPE_BUSY);
  EXPECT_TRUE(second->error().text().ends_with("(os error 231)")) << second->error().text();
}

}  // namespace
}  // namespace client_test
