// Routing through a real hub and real pipe clients: numbers, requests and
// their rewrite, queues and replays, replies forwarded as received, and
// lines that end a connection.

#include <set>
#include <string>
#include <vector>

#include "hub_fixture.hpp"

namespace hub_test {
namespace {

TEST_F(HubTest, NumbersClientsFromOneInOrderOfConnection) {
  auto a = connect();
  auto b = connect();
  auto c = connect();
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(b.id, 2);
  EXPECT_EQ(c.id, 3);
  b->close();
  EXPECT_EQ(connect().id, 4) << "numbers are never reused";
}

// What the owner of a port receives for each request line sent to it.
struct RewriteCase {
  const char* name;
  std::string sent;
  std::string received;  // with "%d" for the sender's number
};

class RequestRewrite : public HubTest, public testing::WithParamInterface<RewriteCase> {};

TEST_P(RequestRewrite, OwnerGetsAFreshLineWithTheSendersNumber) {
  auto owner = connect();
  auto sender = connect();
  // The owner's round trip tells that its registration is done.
  ASSERT_TRUE(succeeded(owner->write(register_port("target") + request(self_port(owner)))));
  expect_next(owner, request(self_port(owner), owner.id));
  ASSERT_TRUE(succeeded(sender->write(GetParam().sent)));
  if (!GetParam().sent.ends_with('\n')) sender->close();
  std::string expected = GetParam().received;
  expected.replace(expected.find("%d"), 2, std::to_string(sender.id));
  expect_next(owner, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestRewrite,
    testing::Values(
        RewriteCase{"SenderNumberOverwritten", request("target", 99, 7, R"({"action":"x"})"),
                    R"({"Request":{"from_client":%d,"port":"target","request_id":7,"payload":{"action":"x"}}})" "\n"},
        RewriteCase{"ZeroAsTheWidgetSends", request("target", 0, -3, "[1,2.5,\"s\"]"),
                    R"({"Request":{"from_client":%d,"port":"target","request_id":-3,"payload":[1,2.5,"s"]}})" "\n"},
        RewriteCase{"WrittenAnewCompactAndSorted",
                    " { \"Request\" : { \"payload\" : {\"b\":1,\"a\":2,\"a\":3} , \"request_id\":5,"
                    "\"port\":\"tar\\u0067et\",\"from_client\":2} } \r\n",
                    R"({"Request":{"from_client":%d,"port":"target","request_id":5,"payload":{"a":3,"b":1}}})" "\n"},
        RewriteCase{"ArrayFormAndNumbersRewritten", R"({"Request":[12,"target",0,{"n":1e2}]})" "\n",
                    R"({"Request":{"from_client":%d,"port":"target","request_id":0,"payload":{"n":100.0}}})" "\n"},
        RewriteCase{"LastLineOfAStreamGetsItsLineEnd", request("target", 4, 4).substr(0, request("target", 4, 4).size() - 1),
                    R"({"Request":{"from_client":%d,"port":"target","request_id":4,"payload":null}})" "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubTest, QueuedLinesAreReplayedToEveryRegistrant) {
  auto sender = connect();
  ASSERT_TRUE(succeeded(sender->write(request("later", 0, 1) + request("later", 0, 2))));
  // Once the sender's round trip is back, both lines are queued.
  ASSERT_TRUE(succeeded(sender->write(request(self_port(sender)))));
  expect_next(sender, request(self_port(sender), sender.id));
  const std::string first = request("later", sender.id, 1);
  const std::string second = request("later", sender.id, 2);

  auto b = connect();
  ASSERT_TRUE(succeeded(b->write(register_port("later"))));
  expect_next(b, first);
  expect_next(b, second);
  auto c = connect();
  ASSERT_TRUE(succeeded(c->write(register_port("later"))));
  expect_next(c, first);
  expect_next(c, second);
  // The same client registering again gets them again.
  ASSERT_TRUE(succeeded(b->write(register_port("later"))));
  expect_next(b, first);
  expect_next(b, second);

  // Now that the port has an owner, new requests go to it and are not queued.
  ASSERT_TRUE(succeeded(sender->write(request("later", 0, 3))));
  expect_next(b, request("later", sender.id, 3));
  auto d = connect();
  ASSERT_TRUE(succeeded(d->write(register_port("later") + request(self_port(d)))));
  expect_next(d, first);
  expect_next(d, second);
  expect_next(d, request(self_port(d), d.id));
}

TEST_F(HubTest, ReplayedLineKeepsItsSenderAfterTheSenderLeft) {
  auto sender = connect();
  ASSERT_TRUE(succeeded(sender->write(request("later", 0, 1) + request(self_port(sender)))));
  expect_next(sender, request(self_port(sender), sender.id));
  const auto id = sender.id;
  sender->close();
  auto b = connect();
  ASSERT_TRUE(succeeded(b->write(register_port("later"))));
  expect_next(b, request("later", id, 1));
}

TEST_F(HubTest, SecondRegistrationMovesThePort) {
  auto a = connect();
  auto b = connect();
  auto c = connect();
  ASSERT_TRUE(succeeded(b->write(register_port("p") + request(self_port(b)))));
  expect_next(b, request(self_port(b), b.id));
  ASSERT_TRUE(succeeded(c->write(register_port("p") + request(self_port(c)))));
  expect_next(c, request(self_port(c), c.id));
  ASSERT_TRUE(succeeded(a->write(request("p", 0, 1) + request(self_port(b), 0, 2))));
  expect_next(c, request("p", a.id, 1));
  expect_next(b, request(self_port(b), a.id, 2));  // and not the one for "p" before it
}

TEST_F(HubTest, RequestToOwnPortComesBack) {
  auto a = connect();
  ASSERT_TRUE(succeeded(a->write(register_port("mine") + request("mine", 42, 9, "{}"))));
  expect_next(a, request("mine", a.id, 9, "{}"));
}

// Replies reach their target byte for byte as they were sent.
class ReplyForwarding : public HubTest, public testing::WithParamInterface<std::string> {};

TEST_P(ReplyForwarding, TargetGetsTheLineAsSent) {
  auto target = connect();
  auto sender = connect();
  std::string line = GetParam();
  line.replace(line.find("%d"), 2, std::to_string(target.id));
  ASSERT_TRUE(succeeded(sender->write(line)));
  expect_next(target, line);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyForwarding,
    testing::Values(
        R"({"Response":{"to_client":%d,"port":"LyricWidgetMain","request_id":7,"result":null}})" "\n",
        "  { \"Response\" : { \"to_client\" : %d , \"port\":\"p\" ,\"request_id\":1,\"result\":{ \"b\" : 1, \"a\" : [ ] } } }  \n",
        R"({"Response":{"result":1e2,"request_id":2,"port":"p\u0041","to_client":%d,"extra":[1,{"x":2}]}})" "\n",
        R"({"Response":[%d,"p",3,"text"]})" "\r\n",
        R"({"ResponseError":{"to_client":%d,"port":"p","request_id":7,"message":""}})" "\n",
        R"({"ResponseError":{"message":"went \"wrong\"","request_id":8,"port":"p","to_client":%d}})" "\n"));

TEST_F(HubTest, ReplyForUnknownClientIsDroppedAndTheSenderGoesOn) {
  auto target = connect();
  auto sender = connect();
  ASSERT_TRUE(succeeded(sender->write(response(99) +
                                      R"({"ResponseError":{"to_client":-1,"port":"p","request_id":0,"message":"m"}})" "\n" +
                                      request(self_port(target), 0, 5))));
  expect_next(target, request(self_port(target), sender.id, 5));
}

// A client's last reply may lack its line end. The target gets one with it,
// so that the next line anybody sends it is a line of its own; the echo on
// standard output stays the line as received.
class UnterminatedReply : public HubTest, public testing::WithParamInterface<std::string> {};

TEST_P(UnterminatedReply, GetsItsLineEndAndTheNextLineStaysApart) {
  auto target = connect();
  auto sender = connect();
  auto other = connect();
  std::string line = GetParam();
  line.replace(line.find("%d"), 2, std::to_string(target.id));
  const std::string unterminated = line.substr(0, line.size() - 1);
  ASSERT_TRUE(succeeded(sender->write(unterminated)));
  sender->close();
  expect_next(target, line);
  ASSERT_TRUE(succeeded(other->write(request(self_port(target), 0, 4))));
  expect_next(target, request(self_port(target), other.id, 4));
  EXPECT_TRUE(capture_.wait_until(
      [&](const std::string& text) { return text.find(unterminated + "\n") != std::string::npos; }));
  EXPECT_EQ(capture_.text().find(line + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnterminatedReply,
    testing::Values(R"({"Response":{"to_client":%d,"port":"p","request_id":3,"result":null}})" "\n",
                    R"({"ResponseError":{"to_client":%d,"port":"p","request_id":3,"message":"m"}})" "\n"));

// A line the hub cannot take ends that client's connection only: its later
// lines go nowhere, while replies still reach it and others go on.
class BadLine : public HubTest, public testing::WithParamInterface<std::string> {};

TEST_P(BadLine, EndsOnlyThatConnection) {
  auto bad = connect();
  auto other = connect();
  ASSERT_TRUE(succeeded(bad->write(GetParam() + request(self_port(other), 0, 1))));
  ASSERT_TRUE(succeeded(other->write(request(self_port(other), 0, 2))));
  expect_next(other, request(self_port(other), other.id, 2));
  // Its write half stays with the hub.
  ASSERT_TRUE(succeeded(other->write(response(bad.id, "p", 3))));
  expect_next(bad, response(bad.id, "p", 3));
  // A newcomer is served as usual.
  auto late = connect();
  EXPECT_EQ(late.id, 3);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadLine,
                         testing::Values("hello\n", "\n", "   \n", "{\"Unknown\":{}}\n",
                                         "{\"RegisterPort\":{}}\n", "\"RegisterPort\"\n",
                                         "{\"RegisterPort\":{\"name\":\"\xff\"}}\n"));

TEST_F(HubTest, RequestsForAGoneOwnerAreNotQueued) {
  auto owner = connect();
  auto sender = connect();
  ASSERT_TRUE(succeeded(owner->write(register_port("p") + request(self_port(owner)))));
  expect_next(owner, request(self_port(owner), owner.id));
  owner->close();
  // The write to the gone owner fails; the line is dropped and the sender
  // goes on with its next line.
  ASSERT_TRUE(succeeded(sender->write(request("p", 0, 1) + request(self_port(sender), 0, 2))));
  expect_next(sender, request(self_port(sender), sender.id, 2));
  auto heir = connect();
  ASSERT_TRUE(succeeded(heir->write(register_port("p") + request(self_port(heir)))));
  expect_next(heir, request(self_port(heir), heir.id));
}

// Lines that arrive together go out together; each target still gets its
// lines in order, and those before a connection's last line are not lost.
TEST_F(HubTest, ABurstReachesEveryTargetInOrder) {
  auto a = connect();
  auto b = connect();
  auto sender = connect();
  ASSERT_TRUE(succeeded(sender->write(request(self_port(a), 0, 1) + request(self_port(a), 0, 2) +
                                      request(self_port(b), 0, 3) + request(self_port(a), 0, 4) +
                                      response(b.id, "p", 5) + "hello\n")));
  expect_next(a, request(self_port(a), sender.id, 1));
  expect_next(a, request(self_port(a), sender.id, 2));
  expect_next(a, request(self_port(a), sender.id, 4));
  expect_next(b, request(self_port(b), sender.id, 3));
  expect_next(b, response(b.id, "p", 5));
}

TEST_F(HubTest, WhatAClientSentBeforeRegisteringComesBeforeTheReplay) {
  auto client = connect();
  auto sender = connect();
  ASSERT_TRUE(succeeded(sender->write(request("later", 0, 1) + request(self_port(sender)))));
  expect_next(sender, request(self_port(sender), sender.id));
  ASSERT_TRUE(succeeded(client->write(request(self_port(client), 0, 2) + register_port("later"))));
  expect_next(client, request(self_port(client), client.id, 2));
  expect_next(client, request("later", sender.id, 1));
}

// Many senders at once to one client: every line arrives whole.
TEST_F(HubTest, LinesToOneClientNeverInterleave) {
  auto target = connect();
  constexpr int senders = 4, each = 40;
  std::vector<Peer> peers;
  for (int i = 0; i < senders; ++i) peers.push_back(connect());
  const std::string payload = "\"" + std::string(3000, 'x') + "\"";
  std::vector<std::thread> threads;
  for (auto& peer : peers) {
    threads.emplace_back([&, p = peer.pipe.get()] {
      for (int n = 0; n < each; ++n) EXPECT_TRUE(succeeded(p->write(request(self_port(target), 0, n, payload))));
    });
  }
  std::map<std::int32_t, int> next_id;
  for (int i = 0; i < senders * each; ++i) {
    auto line = target->next_line();
    ASSERT_TRUE(line);
    auto message = wisp::Message::from_json(*line);
    ASSERT_TRUE(message.ok()) << line->substr(0, 200);
    const auto& r = std::get<wisp::Request>(message->variant);
    EXPECT_EQ(r.request_id, next_id[r.from_client]++) << "one sender's lines stay in order";
  }
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace hub_test
