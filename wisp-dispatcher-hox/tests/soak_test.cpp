// The hub plug-in in the stand-in host under hostile load. While two good
// clients exchange requests and responses, other clients send garbage, send
// a 64 MiB line without a line end, connect and drop, and one stops reading.
// The good clients lose nothing, the hub gives the stuck one up, and a
// newcomer is served at the end. The host's peak working set is printed.

#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win32/deaf_client.hpp"
#include "win32/hox_host.hpp"
#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"
#include "win32/wait.hpp"
#include "wisp/message.hpp"

using testing_win32::DeafClient;
using testing_win32::HoxHost;
using testing_win32::join_hub;
using testing_win32::PipePeer;
using testing_win32::succeeded;

namespace {

const std::string plugin = WISPDISPATCHERHOX_DLL;

constexpr int requests_each = 5'000;  // by each of the two good clients
constexpr int window = 64;            // requests a good client leaves unanswered at most
constexpr int drops = 500;
constexpr std::size_t big_line_size = std::size_t{64} << 20;

std::string request_line(const std::string& port, std::int32_t id, wisp::json::Value payload) {
  return wisp::Message{wisp::Request{0, port, id, std::move(payload)}}.to_line();
}

// What a good client does: sends `requests_each` requests to `peer_port`
// (the port of client `peer`), answers every request of `peer` with its
// number, and checks that requests and answers come whole, once and in
// order. Empty when all went well, else what went wrong.
std::string exchange(PipePeer& pipe, const std::string& port, const std::string& peer_port, std::int32_t peer) {
  int sent = 0, answered = 0, served = 0;
  auto counts = [&] {
    return " (sent " + std::to_string(sent) + ", answered " + std::to_string(answered) + ", served " +
           std::to_string(served) + ")";
  };
  // Answers and requests go out together, after all lines that have come.
  std::string out;
  auto take = [&](const std::string& line) -> std::string {
    auto message = wisp::Message::from_json(line);
    if (!message) return "not a message: " + line.substr(0, 200);
    if (auto* request = std::get_if<wisp::Request>(&message->variant)) {
      if (request->from_client != peer || request->port != port || request->request_id != served)
        return "request out of order: " + line;
      ++served;
      out += wisp::Message{wisp::Response{peer, port, request->request_id, request->request_id}}.to_line();
    } else if (auto* response = std::get_if<wisp::Response>(&message->variant)) {
      if (response->request_id != answered || response->result != wisp::json::Value(answered))
        return "answer out of order: " + line;
      ++answered;
    } else {
      return "unexpected: " + line;
    }
    return {};
  };
  while (answered < requests_each || served < requests_each) {
    for (; sent < requests_each && sent - answered < window; ++sent)
      out += request_line(peer_port, sent, wisp::json::Object{{"action", "soak"}, {"n", sent}});
    if (!out.empty() && !pipe.write(out)) return "cannot write" + counts();
    out.clear();
    auto line = pipe.next_line();
    if (!line) return "nothing came" + counts();
    for (; line; line = pipe.next_line(std::chrono::milliseconds(0))) {
      if (auto failure = take(*line); !failure.empty()) return failure + counts();
    }
  }
  if (!out.empty() && !pipe.write(out)) return "cannot answer" + counts();
  return {};
}

// Lines the hub cannot take, each of which ends its sender's connection.
const std::vector<std::string> garbage = {
    "hello\n",
    "\n",
    "\xff\xfe\n",
    "null\n",
    R"({"Unknown":{}})" "\n",
    R"({"Request":{"port":7}})" "\n",
    R"({"Response":{"to_client":"one","port":"p","request_id":0,"result":null}})" "\n",
    std::string(1000, '[') + "\n",
};
constexpr int garbage_rounds = 5;

// Runs `work` on a thread of its own and keeps what went wrong.
class Worker {
 public:
  explicit Worker(std::function<std::string()> work) : thread_([this, work] { failure_ = work(); }) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // Empty when the work went well.
  std::string join() {
    thread_.join();
    return failure_;
  }

 private:
  std::string failure_;
  std::thread thread_;
};

std::size_t peak_working_set(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

TEST(Soak, GoodClientsLoseNothingWhileOthersMisbehave) {
  auto started = HoxHost::start();
  ASSERT_TRUE(succeeded(started));
  auto& host = **started;
  ASSERT_TRUE(succeeded(host.load("hub", plugin)));
  ASSERT_TRUE(succeeded(host.init("hub")));
  auto published = host.get("wisp_addr");
  ASSERT_TRUE(succeeded(published));
  ASSERT_TRUE(*published);
  const std::string address = **published;

  auto a = join_hub(address, "good-a");
  ASSERT_TRUE(succeeded(a));
  auto b = join_hub(address, "good-b");
  ASSERT_TRUE(succeeded(b));
  // The stuck client owns its port before anyone writes to it.
  auto stuck = DeafClient::open(address);
  ASSERT_TRUE(succeeded(stuck));
  ASSERT_TRUE(succeeded((*stuck)->write(wisp::Message{wisp::RegisterPort{"stuck"}}.to_line() +
                                        request_line("good-a", -1, "stuck is registered"))));
  auto registered = a->pipe->next_line();
  ASSERT_TRUE(registered);

  std::list<Worker> workers;
  workers.emplace_back([&] { return exchange(*a->pipe, "good-a", "good-b", b->id); });
  workers.emplace_back([&] { return exchange(*b->pipe, "good-b", "good-a", a->id); });
  workers.emplace_back([&]() -> std::string {
    for (int round = 0; round < garbage_rounds; ++round) {
      for (const auto& line : garbage) {
        auto client = DeafClient::open(address);
        if (!client) return client.error().report();
        if (!(*client)->write(line)) return "cannot send garbage";
      }
    }
    return {};
  });
  workers.emplace_back([&]() -> std::string {
    auto client = DeafClient::open(address);
    if (!client) return client.error().report();
    std::string line = R"({"Request":{"from_client":0,"port":")";
    line.resize(big_line_size, 'x');
    if (!(*client)->write(line)) return "cannot send the big line";
    return {};  // the client closes: the line is the last of its stream
  });
  workers.emplace_back([&]() -> std::string {
    for (int n = 0; n < drops; ++n) {
      auto client = DeafClient::open(address);
      if (!client) return client.error().report();
      if (n % 2 == 1 && !(*client)->write(R"({"Request":{"from_cl)")) return "cannot send half a line";
    }
    return {};
  });
  workers.emplace_back([&]() -> std::string {
    // Requests of about 1 KB to the stuck client, far more than its pipe holds.
    auto sender = DeafClient::open(address);
    if (!sender) return sender.error().report();
    for (int n = 0; n < 300; ++n) {
      if (!(*sender)->write(request_line("stuck", n, std::string(1000, 's')))) return "cannot send to stuck";
    }
    return {};
  });

  for (auto& worker : workers) EXPECT_EQ(worker.join(), "");

  // The hub gave the stuck client up.
  EXPECT_TRUE(testing_win32::wait_until([&] { return (*stuck)->broken(); }, std::chrono::seconds(30)));
  // Nothing more came for the good clients than their requests and answers.
  for (auto* good : {&*a, &*b}) {
    const std::string port = good == &*a ? "good-a" : "good-b";
    ASSERT_TRUE(succeeded(good->pipe->write(request_line(port, -2, "last"))));
    auto last = good->pipe->next_line();
    ASSERT_TRUE(last);
    const auto expected = wisp::Message{wisp::Request{good->id, port, -2, "last"}}.to_line();
    EXPECT_EQ(*last, expected);
  }
  // A newcomer is served.
  auto late = join_hub(address, "late");
  EXPECT_TRUE(succeeded(late));

  const std::size_t peak = peak_working_set(host.process());
  std::cout << "hub host peak working set: " << peak / (1024 * 1024) << " MiB" << std::endl;
  testing::Test::RecordProperty("peak_working_set_bytes", std::to_string(peak));
  EXPECT_GT(peak, 0u);

  auto code = host.stop();
  ASSERT_TRUE(succeeded(code));
  EXPECT_EQ(*code, 0u);
  // No failure report: the hub served to the end.
  EXPECT_EQ(host.errors(), std::vector<std::string>{});
}

}  // namespace
