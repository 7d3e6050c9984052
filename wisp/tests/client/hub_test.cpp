// Clients on a real hub, served in this process on a pipe of its own.

#include <future>
#include <thread>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include "../dispatcher/hub_fixture.hpp"
#include "run_task.hpp"
#include "win32/result.hpp"
#include "wisp/client.hpp"
#include "wisp/sync/mutex.hpp"
#include "wisp/sync/runtime.hpp"

namespace client_test {
namespace {

using testing_win32::succeeded;
using wisp::HandlerOutcome;
using wisp::json::Object;
using wisp::json::Value;

class ClientOnHub : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& client : clients) end_waiting_requests(*client);
  }

  // A new client, once the hub listens.
  std::shared_ptr<wisp::Client> connect() {
    std::shared_ptr<wisp::Client> client;
    EXPECT_TRUE(testing_win32::wait_until([&] {
      auto connected = run(runtime, wisp::Client::connect(hub.address()));
      if (connected && *connected) client = std::move(**connected);
      return client != nullptr;
    }));
    if (client) clients.push_back(client);
    return client;
  }

  // The hub's diagnostics: the echo of each line it reads. Made first, so
  // that it outlives the hub.
  testing_win32::StdCapture hub_output{STD_OUTPUT_HANDLE};
  // The hub on a run time of its own, as it runs in another process.
  hub_test::RunningHub hub;
  wisp::Runtime runtime{4};
  std::vector<std::shared_ptr<wisp::Client>> clients;
};

asio::awaitable<HandlerOutcome> echo(Value payload) { co_return payload; }

// Answers with who answered and what it was asked, after a few turns
// through the run time so that answers overtake each other.
wisp::RequestHandler answering_as(std::string who) {
  return [who](Value payload) -> asio::awaitable<HandlerOutcome> {
    auto executor = co_await asio::this_coro::executor;
    const auto* fields = std::get_if<Object>(&payload.v);
    auto turns = fields && fields->contains("n") ? std::get<std::uint64_t>(fields->at("n").v) % 4 : 0;
    for (std::uint64_t i = 0; i < turns; ++i) co_await asio::post(executor, asio::use_awaitable);
    co_return Value(Object{{"by", Value(who)}, {"echo", std::move(payload)}});
  };
}

TEST_F(ClientOnHub, AnswersReachTheRequester) {
  auto widget = connect();
  auto host = connect();
  ASSERT_TRUE(widget && host);
  wisp::RequestHandler handler = [](Value payload) -> asio::awaitable<HandlerOutcome> {
    if (payload == Value("fail")) co_return wisp::Error("boom").context("cannot");
    co_return payload;
  };
  ASSERT_TRUE(run(runtime, widget->register_port("LyricWidgetProgram", handler)));
  auto port = host->port("LyricWidgetProgram");

  auto answered = run(runtime, port.request(Value("hello")));
  ASSERT_TRUE(answered);
  ASSERT_TRUE(*answered) << answered->error().text();
  EXPECT_EQ(**answered, Value("hello"));

  auto failed = run(runtime, port.request(Value("fail")));
  ASSERT_TRUE(failed);
  ASSERT_FALSE(*failed);
  EXPECT_EQ(failed->error().text(), "cannot");
}

// The widget's own shape: its main thread runs the connection and the
// registration to completion, and other threads start requests as tasks
// that drop their outcome.
TEST_F(ClientOnHub, PlainThreadsConnectRegisterAndStartRequests) {
  auto host = connect();
  ASSERT_TRUE(host);
  auto heard = std::make_shared<wisp::Mutex<std::vector<Value>>>();
  wisp::RequestHandler listener = [heard](Value payload) -> asio::awaitable<HandlerOutcome> {
    auto list = co_await heard->lock();
    list->push_back(payload);
    co_return Value();
  };
  ASSERT_TRUE(run(runtime, host->register_port("LyricWidgetMain", listener)));

  // Between two connections the hub has no listening instance for a moment:
  // the connect waits for it.
  auto connected = wisp::block_on(runtime.executor(), wisp::Client::connect(hub.address()));
  ASSERT_TRUE(succeeded(connected));
  std::shared_ptr<wisp::Client> widget = *connected;
  clients.push_back(widget);
  ASSERT_TRUE(succeeded(wisp::block_on(runtime.executor(), widget->register_port("LyricWidgetProgram", echo))));

  auto target = widget->port("LyricWidgetMain");
  std::thread ui([&] {
    asio::co_spawn(
        runtime.executor(),
        [](wisp::PortHandle target) -> asio::awaitable<void> {
          (void)co_await target.request(Value("{\"action\":\"ready\"}"));
        }(target),
        asio::detached);
  });
  ui.join();
  EXPECT_TRUE(testing_win32::wait_until([&] { return heard->blocking_lock()->size() == 1; }));
  EXPECT_EQ(heard->blocking_lock()->front(), Value("{\"action\":\"ready\"}"));
}

TEST_F(ClientOnHub, ARequestQueuedBeforeTheRegistrationFindsTheHandler) {
  auto host = connect();
  auto widget = connect();
  ASSERT_TRUE(widget && host);
  // The hub keeps the request until some client claims the port.
  auto early = start(runtime, host->request("Late", Value("early")));
  // It has read the request once it echoes it.
  ASSERT_TRUE(hub_output.wait_until(
      [](const std::string& text) { return text.find(R"("port":"Late")") != std::string::npos; }));
  ASSERT_FALSE(completes_within(early, std::chrono::milliseconds(0)));
  ASSERT_TRUE(run(runtime, widget->register_port("Late", answering_as("widget"))));
  ASSERT_TRUE(completes_within(early, testing_win32::default_deadline));
  auto outcome = early.get();
  ASSERT_TRUE(outcome) << outcome.error().text();
  EXPECT_EQ(*outcome, Value(Object{{"by", Value("widget")}, {"echo", Value("early")}}));
}

TEST_F(ClientOnHub, TwoClientsRequestEachOtherConcurrently) {
  constexpr std::uint64_t each_way = 300;
  auto a = connect();
  auto b = connect();
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(run(runtime, a->register_port("PortA", answering_as("A"))));
  ASSERT_TRUE(run(runtime, b->register_port("PortB", answering_as("B"))));

  struct Expected {
    std::future<wisp::Result<Value>> reply;
    Value result;
  };
  std::vector<Expected> expected;
  for (std::uint64_t n = 0; n < each_way; ++n) {
    for (auto [from, to, who, client] : {std::tuple{"A", "PortB", "B", a}, std::tuple{"B", "PortA", "A", b}}) {
      Value payload(Object{{"from", Value(from)}, {"n", Value(n)}});
      Value result(Object{{"by", Value(who)}, {"echo", payload}});
      expected.push_back({start(runtime, client->port(to).request(std::move(payload))), std::move(result)});
    }
  }

  std::size_t answered = 0;
  for (auto& e : expected) {
    ASSERT_TRUE(completes_within(e.reply, std::chrono::seconds(60))) << answered << " answered so far";
    auto outcome = e.reply.get();
    ASSERT_TRUE(outcome) << outcome.error().text();
    EXPECT_EQ(*outcome, e.result);
    ++answered;
  }
  EXPECT_EQ(answered, 2 * each_way);
}

}  // namespace
}  // namespace client_test
