// A client that stops reading. While the hub's write to it waits, routing
// between the other clients goes on and newcomers are served; once that
// write has made no progress for the stall limit, the hub ends the stuck
// client's connection, and later lines for it fail at once.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "hub_fixture.hpp"
#include "win32/deaf_client.hpp"

namespace hub_test {
namespace {

using namespace std::chrono_literals;
using testing_win32::DeafClient;

// Requests of about 1 KB for the stuck client, all of one length: far more
// than its pipe holds.
constexpr int flood = 200;
std::string flood_request(int n, std::int32_t from_client = 0) {
  return request("stuck", from_client, 1000 + n, "\"" + std::string(1000, 'f') + "\"");
}

// C reads; S registers "stuck" and never reads; B sends S the flood, from a
// thread of its own, since B's writes wait once the hub stops reading B.
class StuckClient : public HubTest {
 protected:
  explicit StuckClient(std::chrono::milliseconds limit) : HubTest({.write_stall_limit = limit}) {}

  void SetUp() override {
    c_ = connect();
    ASSERT_TRUE(c_.pipe);
    auto stuck = DeafClient::open(hub_->address());
    ASSERT_TRUE(succeeded(stuck));
    stuck_ = std::move(*stuck);
    // Its registration is routed once its next line has reached C.
    ASSERT_TRUE(succeeded(stuck_->write(register_port("stuck") + request(self_port(c_)))));
    ASSERT_TRUE(c_->next_line());
    b_ = connect();
    ASSERT_TRUE(b_.pipe);
    flooding_ = std::thread([this] {
      for (int n = 0; n < flood; ++n)
        if (!b_->write(flood_request(n))) return;  // the hub has gone
    });
  }

  void TearDown() override {
    hub_.reset();  // its pipes close, and B's waiting write ends
    if (flooding_.joinable()) flooding_.join();
  }

  // Flood lines that the hub has begun to route: it echoes each line first.
  std::size_t flood_lines_echoed() const {
    const std::string text = capture_.text();
    const std::string mark = "\"port\":\"stuck\"";
    std::size_t echoed = 0;
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++echoed;
    return echoed;
  }

  // The hub has begun to route more flood than S's pipe holds (the hub
  // makes it with a buffer of 65536 bytes): as S reads nothing, a write to
  // S waits now, or does once the lines at hand are handed to it.
  bool write_to_stuck_waits() const { return flood_lines_echoed() * flood_request(0, b_.id).size() > 65536; }

  Peer c_, b_;
  std::unique_ptr<DeafClient> stuck_;
  std::thread flooding_;
};

class WhileAWriteToItWaits : public StuckClient {
 protected:
  // Far beyond the test's own length.
  WhileAWriteToItWaits() : StuckClient(10min) {}
};

class OnceTheLimitHasPassed : public StuckClient {
 protected:
  OnceTheLimitHasPassed() : StuckClient(300ms) {}
};

TEST_F(WhileAWriteToItWaits, OthersRouteOnAndNewcomersAreServed) {
  ASSERT_TRUE(testing_win32::wait_until([&] { return write_to_stuck_waits(); }));

  // D's connection takes `clients` for writing, and its own first request
  // comes back to it through the hub.
  auto d = connect();
  ASSERT_TRUE(d.pipe);
  ASSERT_TRUE(succeeded(d->write(request(self_port(c_), 0, 1))));
  expect_next(c_, request(self_port(c_), d.id, 1));
  ASSERT_TRUE(succeeded(c_->write(response(d.id, self_port(c_), 1))));
  expect_next(d, response(d.id, self_port(c_), 1));

  // B's task still waits on its write to S: the flood is not through, and
  // S is still connected.
  EXPECT_LT(flood_lines_echoed(), static_cast<std::size_t>(flood));
  EXPECT_FALSE(stuck_->broken());
}

TEST_F(OnceTheLimitHasPassed, TheStuckClientsConnectionEnds) {
  // Its pipe breaks: the hub has closed its end.
  EXPECT_TRUE(testing_win32::wait_until([&] { return stuck_->broken(); }));
  // B's flood goes on at once now, its lines for S dropped; then B's own
  // request comes back to it.
  flooding_.join();
  ASSERT_TRUE(succeeded(b_->write(flood_request(flood) + request(self_port(b_), 0, 2))));
  expect_next(b_, request(self_port(b_), b_.id, 2));
  // Others are served as before.
  auto d = connect();
  ASSERT_TRUE(d.pipe);
  ASSERT_TRUE(succeeded(d->write(request(self_port(c_), 0, 3))));
  expect_next(c_, request(self_port(c_), d.id, 3));
}

}  // namespace
}  // namespace hub_test
