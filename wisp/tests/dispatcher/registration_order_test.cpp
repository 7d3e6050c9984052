// Senders number their requests for each of several ports, whose owners
// register while requests for them are on the way, some of them held up
// behind a client that has stopped reading. Every owner gets each sender's
// numbers once, without a gap and in order.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hub_fixture.hpp"
#include "win32/deaf_client.hpp"

namespace hub_test {
namespace {

using namespace std::chrono_literals;

constexpr int senders = 3;
constexpr int ports = 4;
constexpr int numbers = 320;  // per sender and port
constexpr int per_write = 8;  // numbers per port in one write
// Lines of about 600 bytes: an owner that registers late has a replay of
// several hundred KiB to write, while the senders' lines keep coming.
const std::string padding = "\"" + std::string(2000, 'p') + "\"";
constexpr int writes = numbers / per_write;
static_assert(numbers % per_write == 0);

std::string port_name(int p) { return "order-" + std::to_string(p); }

// What went wrong with the lines that `owner` received for port `p`; empty
// when each sender's numbers came once, in order and all of them.
std::string check_arrival(testing_win32::PipePeer& owner, int p) {
  std::map<std::int32_t, int> next;  // by sender
  for (int n = 0; n < senders * numbers; ++n) {
    auto line = owner.next_line();
    if (!line) return "only " + std::to_string(n) + " lines came";
    auto message = wisp::Message::from_json(*line);
    auto* request = message ? std::get_if<wisp::Request>(&message->variant) : nullptr;
    if (!request || request->port != port_name(p)) return "not a request for the port: " + *line;
    int& expected = next[request->from_client];
    if (request->request_id != expected)
      return "from client " + std::to_string(request->from_client) + ": " + std::to_string(request->request_id) +
             " where " + std::to_string(expected) + " was due";
    ++expected;
  }
  return {};
}

class RegistrationOrder : public HubTest {
 protected:
  // The stuck client is given up after a short stall, well within the test.
  RegistrationOrder() : HubTest({.write_stall_limit = 2s}) {}
};

TEST_F(RegistrationOrder, EachSendersLinesReachTheOwnerOnceAndInOrder) {
  std::vector<Peer> owners;
  for (int p = 0; p < ports; ++p) owners.push_back(connect());
  auto deaf = testing_win32::DeafClient::open(hub_->address());
  ASSERT_TRUE(succeeded(deaf));
  ASSERT_TRUE(succeeded((*deaf)->write(register_port("deaf") + request(self_port(owners[0])))));
  ASSERT_TRUE(owners[0]->next_line());

  // Now and then a line of 8 KiB for the stuck client goes first: its pipe
  // fills, and the connections with lines for it wait until the hub gives
  // it up.
  const std::string for_deaf = request("deaf", 0, 0, "\"" + std::string(8192, 'd') + "\"");
  std::atomic<int> written = 0;
  std::vector<std::thread> sending;
  for (int s = 0; s < senders; ++s) {
    sending.emplace_back([&, s, sender = connect()] {
      for (int w = 0; w < writes; ++w) {
        std::string bytes = w % 4 == s ? for_deaf : "";
        for (int n = w * per_write; n < (w + 1) * per_write; ++n)
          for (int p = 0; p < ports; ++p) bytes += request(port_name(p), 0, n, padding);
        if (!sender->write(bytes)) return;
        ++written;
      }
    });
  }
  // The owners register one after the other while the senders send.
  for (int p = 0; p < ports; ++p) {
    const int due = (p + 1) * senders * writes / (ports + 1);
    EXPECT_TRUE(testing_win32::wait_until([&] { return written >= due; }));
    ASSERT_TRUE(succeeded(owners[p]->write(register_port(port_name(p)))));
  }
  for (auto& thread : sending) thread.join();

  for (int p = 0; p < ports; ++p) EXPECT_EQ(check_arrival(*owners[p].pipe, p), "") << port_name(p);
}

}  // namespace
}  // namespace hub_test
