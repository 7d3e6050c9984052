// Outgoing requests and the reader that hands them their replies, against a
// pipe end that writes exactly the lines of each case.

#include <climits>

#include <gtest/gtest.h>

#include "raw_pipe_fixture.hpp"

namespace client_test {
namespace {

using wisp::json::Value;

// The Request line the client writes from client 0 to port "P"; the payload is raw JSON text.
std::string request_line(std::int32_t request_id, const std::string& payload = "\"hi\"") {
  return "{\"Request\":{\"from_client\":0,\"port\":\"P\",\"request_id\":" + std::to_string(request_id) +
         ",\"payload\":" + payload + "}}\n";
}

// A Response line for port "P", as the hub would send it to client 1.
std::string response_line(std::int32_t request_id, const std::string& result) {
  return "{\"Response\":{\"to_client\":1,\"port\":\"P\",\"request_id\":" + std::to_string(request_id) +
         ",\"result\":" + result + "}}\n";
}

using ClientRequest = ClientOnRawPipe;

TEST_F(ClientRequest, NumbersFromOneAndSendsFromClientZero) {
  auto first = start(runtime, client->request("P", Value("hi")));
  EXPECT_EQ(peer->next_line(), request_line(1));
  // The port handle draws from the same counter as client->request, so this request gets 2.
  auto second = start(runtime, client->port("P").request(Value("hi")));
  EXPECT_EQ(peer->next_line(), request_line(2));
}

struct ReplyCase {
  const char* name;
  std::string reply;  // for request 1
  bool succeeds;
  Value result;
  std::string error_text;
};

TEST_F(ClientRequest, AReplyCompletesTheWaitingRequest) {
  // The last case writes ResponseError as a JSON array of its fields instead of an object, and its
  // empty message becomes an empty error text.
  const ReplyCase cases[] = {
      {"null result", response_line(1, "null"), true, Value(), ""},
      {"object result", response_line(1, "{\"b\":[true,2.5],\"a\":\"x\"}"), true,
       Value(wisp::json::Object{{"a", Value("x")}, {"b", Value(wisp::json::Array{Value(true), Value(2.5)})}}), ""},
      {"error boom", "{\"ResponseError\":{\"to_client\":1,\"port\":\"P\",\"request_id\":1,\"message\":\"boom\"}}\n",
       false, Value(), "boom"},
      {"empty error text", "{\"ResponseError\":[1,\"P\",1,\"\"]}\n", false, Value(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting the counter gives every case id 1, so each reply line names the request just sent.
    client->next_request_id = 1;
    auto request = start(runtime, client->request("P", Value("hi")));
    ASSERT_EQ(peer->next_line(), request_line(1));
    write(c.reply);
    ASSERT_TRUE(completes_within(request, testing_win32::default_deadline));
    auto outcome = request.get();
    // ok() picks which field of the case is compared.
    ASSERT_EQ(outcome.ok(), c.succeeds);
    if (c.succeeds) {
      EXPECT_EQ(*outcome, c.result);
    } else {
      EXPECT_EQ(outcome.error().text(), c.error_text);
    }
  }
}

TEST_F(ClientRequest, RepliesAreDeliveredWhateverTheirClientAndPort) {
  // Replies are matched by request id alone: client numbers such as 0, -7 and INT_MAX, and ports
  // such as an empty one, change nothing.
  const std::pair<int, const char*> addressed[] = {{0, "P"}, {-7, "elsewhere"}, {2147483647, ""}};
  for (const auto& [to_client, port] : addressed) {
    SCOPED_TRACE(port);
    auto request = start(runtime, client->request("P", Value("hi")));
    auto line = peer->next_line();
    ASSERT_TRUE(line);
    auto sent = wisp::Message::from_json(*line);
    ASSERT_TRUE(sent);
    // Takes the id the client actually used, since the counter is not reset in this loop.
    auto request_id = std::get<wisp::Request>(sent->variant).request_id;
    write(wisp::Message{wisp::Response{to_client, port, request_id, Value(true)}}.to_line());
    ASSERT_TRUE(completes_within(request, testing_win32::default_deadline));
    auto outcome = request.get();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, Value(true));
  }
}

TEST_F(ClientRequest, LinesThatMatchNoWaitingRequestAreDropped) {
  auto first = start(runtime, client->request("P", Value("hi")));
  ASSERT_EQ(peer->next_line(), request_line(1));
  write(response_line(1, "\"one\""));
  ASSERT_TRUE(completes_within(first, testing_win32::default_deadline));
  EXPECT_EQ(*first.get(), Value("one"));

  // This request takes id 2, so only the last of the lines written next matches it.
  auto second = start(runtime, client->request("P", Value("hi")));
  ASSERT_EQ(peer->next_line(), request_line(2));
  // A second reply to 1, a reply to a number never used, a registration:
  // each is dropped and the reader goes on to the reply that matters.
  write(response_line(1, "\"again\"") + response_line(99, "\"stray\"") +
              "{\"RegisterPort\":{\"name\":\"P\"}}\n" + response_line(2, "\"two\""));
  ASSERT_TRUE(completes_within(second, testing_win32::default_deadline));
  EXPECT_EQ(*second.get(), Value("two"));
}

struct BadLine {
  const char* name;
  std::string line;
};

// Runs the raw pipe fixture once for each bad line below.
class ClientBadLine : public ClientOnRawPipe, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ClientBadLine, EndsTheReaderAndWaitingRequestsNeverComplete) {
  auto request = start(runtime, client->request("P", Value("hi")));
  ASSERT_EQ(peer->next_line(), request_line(1));
  // The request's reply comes right behind the bad line, but is never read.
  write(GetParam().line + response_line(1, "null"));
  // reader_ended waits for the reader task's completion signal.
  EXPECT_TRUE(reader_ended());
  // Its slot still waits, and only the reader, now ended, would fill it.
  EXPECT_TRUE(client->pending_replies.blocking_read()->contains(1));
  EXPECT_FALSE(completes_within(request, std::chrono::milliseconds(0)));
}

std::string without_line_end(std::string line) {
  line.pop_back();
  return line;
}

// The name generator labels each instance by its case, for example Lines/ClientBadLine.not_json.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClientBadLine,
    ::testing::Values(
        BadLine{"empty", "\n"}, BadLine{"not_json", "hello\n"},
        BadLine{"not_utf8", "{\"Response\":{\"to_client\":1,\"port\":\"\xff\",\"request_id\":1,\"result\":null}}\n"},
        BadLine{"unknown_variant", "{\"Answer\":{\"to_client\":1}}\n"},
        BadLine{"two_messages", without_line_end(response_line(1, "null")) + response_line(1, "null")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientRequest, ALastLineWithoutLineEndIsDispatched) {
  auto request = start(runtime, client->request("P", Value("hi")));
  ASSERT_EQ(peer->next_line(), request_line(1));
  // Without a line end the reply waits in the reader's buffer, and closing the pipe makes end of
  // stream hand it over as a last line.
  write(without_line_end(response_line(1, "42")));
  peer->close();
  ASSERT_TRUE(completes_within(request, testing_win32::default_deadline));
  // 42 is read as an unsigned integer, so it is compared with a uint64_t value.
  EXPECT_EQ(*request.get(), Value(std::uint64_t{42}));
  EXPECT_TRUE(reader_ended());
}

TEST_F(ClientRequest, ABrokenPipeFailsARequestAtOnce) {
  // The pipe is closed before any request, so the request's write fails.
  peer->close();
  ASSERT_TRUE(reader_ended());
  auto outcome = run(runtime, client->port("P").request(Value("hi")));
  ASSERT_TRUE(outcome) << "the request waited instead of failing";
  ASSERT_FALSE(*outcome);
  // A nonzero os code shows that the failure came from the pipe.
  EXPECT_TRUE(outcome->error().os_code()) << outcome->error().text();
}

TEST_F(ClientRequest, NumbersWrapAround) {
  // Starting at the top of int32 shows what the counter does next.
  client->next_request_id = INT_MAX;
  auto last = start(runtime, client->request("P", Value("hi")));
  EXPECT_EQ(peer->next_line(), request_line(INT_MAX));
  auto wrapped = start(runtime, client->request("P", Value("hi")));
  // After INT_MAX the next id is INT_MIN: the counter wraps instead of stopping.
  EXPECT_EQ(peer->next_line(), request_line(INT_MIN));
}

TEST_F(ClientRequest, AReusedNumberTakesTheSlotOfTheOldRequest) {
  // Forcing the same id twice makes the second request take the first one's slot.
  client->next_request_id = 5;
  auto old_request = start(runtime, client->request("P", Value("old")));
  ASSERT_EQ(peer->next_line(), request_line(5, "\"old\""));
  client->next_request_id = 5;
  auto new_request = start(runtime, client->request("P", Value("new")));
  ASSERT_EQ(peer->next_line(), request_line(5, "\"new\""));

  // The old request lost its slot: it fails without a reply.
  ASSERT_TRUE(completes_within(old_request, testing_win32::default_deadline));
  // The old request completes with an error.
  EXPECT_FALSE(old_request.get());
  // The one reply for id 5 reaches only the new request.
  write(response_line(5, "\"for new\""));
  ASSERT_TRUE(completes_within(new_request, testing_win32::default_deadline));
  EXPECT_EQ(*new_request.get(), Value("for new"));
}

}  // namespace
}  // namespace client_test
