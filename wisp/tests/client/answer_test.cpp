// Port registration and the answers to incoming requests, against a pipe
// end that writes the hub's side of each case.

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

#include "raw_pipe_fixture.hpp"
#include "wisp/sync/oneshot.hpp"

namespace client_test {
namespace {

using wisp::HandlerOutcome;
using wisp::json::Value;

// A hub Request line from client 3 to the given port; the payload is raw JSON text spliced in
// unquoted.
std::string request_to(const std::string& port, std::int32_t request_id, const std::string& payload) {
  return "{\"Request\":{\"from_client\":3,\"port\":\"" + port + "\",\"request_id\":" +
         std::to_string(request_id) + ",\"payload\":" + payload + "}}\n";
}

// The Response line the client should write back to client 3; the result is raw JSON text.
std::string response_from(const std::string& port, std::int32_t request_id, const std::string& result) {
  return "{\"Response\":{\"to_client\":3,\"port\":\"" + port + "\",\"request_id\":" +
         std::to_string(request_id) + ",\"result\":" + result + "}}\n";
}

// Answers each request with its own payload.
asio::awaitable<HandlerOutcome> echo(Value payload) { co_return payload; }

// A handler that holds "slow" requests until the test lets them go.
struct Gate {
  // The sender opens the gate once, and the receiver is shared so that every copy of the handler
  // waits on the same signal.
  Gate() {
    auto [sender, receiver] = wisp::oneshot::channel<bool>();
    open_.emplace(std::move(sender));
    opened_ = std::make_shared<wisp::oneshot::Receiver<bool>>(std::move(receiver));
  }

  wisp::RequestHandler handler() {
    return [opened = opened_, entered = entered_](Value payload) -> asio::awaitable<HandlerOutcome> {
      if (payload == Value("slow")) {
        *entered = true;
        co_await opened->recv();
      }
      co_return payload;
    };
  }

  bool entered() const { return *entered_; }
  // Consumes the sender, which releases the request held on the receiver.
  void open() { std::move(*open_).send(true); }

 private:
  std::optional<wisp::oneshot::Sender<bool>> open_;
  std::shared_ptr<wisp::oneshot::Receiver<bool>> opened_;
  // Shared with the handler's captures so that the test thread can read the flag the handler sets.
  std::shared_ptr<std::atomic<bool>> entered_ = std::make_shared<std::atomic<bool>>(false);
};

using ClientAnswer = ClientOnRawPipe;

TEST_F(ClientAnswer, RegistrationWritesItsLineAndARequestRightAfterFindsTheHandler) {
  auto registered = run(runtime, client->register_port("LyricWidgetProgram", echo));
  ASSERT_TRUE(registered && *registered);
  // Registration writes exactly this one line before the test sends its request.
  ASSERT_EQ(peer->next_line(), "{\"RegisterPort\":{\"name\":\"LyricWidgetProgram\"}}\n");
  write(request_to("LyricWidgetProgram", 7, "{\"action\":\"x\"}"));
  EXPECT_EQ(peer->next_line(), response_from("LyricWidgetProgram", 7, "{\"action\":\"x\"}"));
}

TEST_F(ClientAnswer, HandlerOutcomesBecomeReplies) {
  wisp::RequestHandler handler = [](Value payload) -> asio::awaitable<HandlerOutcome> {
    if (payload == Value("value")) co_return Value(wisp::json::Object{{"ok", Value(true)}});
    if (payload == Value("null")) co_return Value();
    if (payload == Value("boom")) co_return wisp::Error("boom");
    // Each context wraps the error, but the reply below carries only the outermost text, "outer".
    if (payload == Value("chain")) co_return wisp::Error("disk full").context("cannot save").context("outer");
    if (payload == Value("throw")) throw std::runtime_error("abnormal end");
    co_return std::nullopt;
  };
  ASSERT_TRUE(run(runtime, client->register_port("T", handler)));
  ASSERT_EQ(peer->next_line(), "{\"RegisterPort\":{\"name\":\"T\"}}\n");

  // Every case reuses request id 1, because each reply is read before the next request is written.
  const std::pair<const char*, std::string> replied[] = {
      {"\"value\"", "{\"Response\":{\"to_client\":3,\"port\":\"T\",\"request_id\":1,\"result\":{\"ok\":true}}}\n"},
      {"\"null\"", "{\"Response\":{\"to_client\":3,\"port\":\"T\",\"request_id\":1,\"result\":null}}\n"},
      {"\"boom\"", "{\"ResponseError\":{\"to_client\":3,\"port\":\"T\",\"request_id\":1,\"message\":\"boom\"}}\n"},
      {"\"chain\"", "{\"ResponseError\":{\"to_client\":3,\"port\":\"T\",\"request_id\":1,\"message\":\"outer\"}}\n"},
  };
  for (const auto& [payload, reply] : replied) {
    SCOPED_TRACE(payload);
    write(request_to("T", 1, payload));
    EXPECT_EQ(peer->next_line(), reply);
  }

  // No reply: the handler declines, the handler throws, no handler at all.
  // A request answered after each shows that the reader went on.
  const std::pair<const char*, const char*> unanswered[] = {
      {"T", "\"none\""}, {"T", "\"throw\""}, {"Nobody", "\"value\""}, {"t", "\"value\""}};
  std::int32_t sentinel = 100;
  // Port "t" gets no reply even though "T" is registered, so the lookup tells case apart.
  for (const auto& [port, payload] : unanswered) {
    SCOPED_TRACE(std::string(port) + " " + payload);
    // The sentinel request rides in the same write, and its reply coming next shows that no reply
    // was written for the unanswered one.
    write(request_to(port, 2, payload) + request_to("T", ++sentinel, "\"null\""));
    EXPECT_EQ(peer->next_line(), response_from("T", sentinel, "null"));
  }
  // Nor did anything come after the last of them.
  write(request_to("T", ++sentinel, "\"null\""));
  EXPECT_EQ(peer->next_line(), response_from("T", sentinel, "null"));
}

TEST_F(ClientAnswer, RepliesGoOutInTheOrderTheirHandlersFinish) {
  Gate gate;
  ASSERT_TRUE(run(runtime, client->register_port("S", gate.handler())));
  ASSERT_TRUE(peer->next_line());
  // Both requests arrive in one write, and the fast reply overtakes the slow one held at the gate.
  write(request_to("S", 1, "\"slow\"") + request_to("S", 2, "\"fast\""));
  EXPECT_EQ(peer->next_line(), response_from("S", 2, "\"fast\""));
  gate.open();
  EXPECT_EQ(peer->next_line(), response_from("S", 1, "\"slow\""));
}

TEST_F(ClientAnswer, RegistrationWaitsForRunningHandlers) {
  Gate gate;
  ASSERT_TRUE(run(runtime, client->register_port("S", gate.handler())));
  ASSERT_TRUE(peer->next_line());
  write(request_to("S", 1, "\"slow\""));
  // Wait until the slow handler sits inside the gate, so that the registration surely meets a
  // running handler.
  ASSERT_TRUE(testing_win32::wait_until([&] { return gate.entered(); }));

  auto registered = start(runtime, client->register_port("Other", echo));
  // Half a second of silence: no registration line is written while the handler runs.
  EXPECT_EQ(peer->next_line(std::chrono::milliseconds(500)), std::nullopt);
  // A zero timeout only checks that the registration has not completed yet.
  EXPECT_FALSE(completes_within(registered, std::chrono::milliseconds(0)));
  gate.open();
  // The running handler's reply first, then the registration.
  EXPECT_EQ(peer->next_line(), response_from("S", 1, "\"slow\""));
  EXPECT_EQ(peer->next_line(), "{\"RegisterPort\":{\"name\":\"Other\"}}\n");
  ASSERT_TRUE(completes_within(registered, testing_win32::default_deadline));
  EXPECT_TRUE(registered.get());
}

}  // namespace
}  // namespace client_test
