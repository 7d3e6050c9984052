// A client that stops reading. While the hub's write to it waits, routing
// between the other clients goes on and newcomers are served; once that
// write has made no progress for the stall limit, the hub ends the stuck
// client's connection, and later lines for it fail at once. A client that
// reads slowly is not stuck.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "hub_fixture.hpp"
#include "win32/deaf_client.hpp"
#include "win32/pipe_state.hpp"

namespace hub_test {
namespace {

using namespace std::chrono_literals;
using testing_win32::DeafClient;
using testing_win32::pipe_state;
using testing_win32::PipeState;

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
    join();
    start_flood();
  }

  void join() {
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
  }

  void start_flood() {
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

// The clients join, then the hub's accept loop fails: its wait for the next
// client is cancelled from outside. The flood starts after that.
class OnceTheAcceptLoopHasFailed : public OnceTheLimitHasPassed {
 protected:
  void SetUp() override {
    join();
    if (HasFatalFailure()) return;
    // The hub's listening instance is the only listening pipe end of this
    // process; handles are multiples of four.
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
      const auto handle = reinterpret_cast<HANDLE>(value);
      if (GetFileType(handle) == FILE_TYPE_PIPE && pipe_state(handle) == PipeState::listening)
        CancelIoEx(handle, nullptr);
    }
    auto& served = hub_->served();
    ASSERT_EQ(served.wait_for(testing_win32::default_deadline), std::future_status::ready);
    EXPECT_FALSE(served.get());
    start_flood();
  }
};

// A client that takes what is written to it a little at a time.
class ASlowReader : public HubTest {
 protected:
  ASlowReader() : HubTest({.write_stall_limit = 1s}) {}
};

// Reads `count` bytes from a pipe made for overlapped I/O, `piece` at a
// time with `pause` after each; fewer when the pipe ends first.
std::string read_slowly(HANDLE pipe, std::size_t count, std::size_t piece, std::chrono::milliseconds pause) {
  std::string got;
  std::string buffer(piece, '\0');
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  while (got.size() < count) {
    ResetEvent(overlapped.hEvent);
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(piece, count - got.size()));
    BOOL ok = ReadFile(pipe, buffer.data(), wanted, nullptr, &overlapped);
    if (ok || GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(pipe, &overlapped, &n, TRUE);
    if (!ok) break;
    got.append(buffer, 0, n);
    std::this_thread::sleep_for(pause);
  }
  CloseHandle(overlapped.hEvent);
  return got;
}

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

// A's connection holds a line for S while a request for "later", which
// nobody owns yet, is at hand; it has to write that line before it may queue
// the request. R registers "later" while that write waits: the request
// reaches R once, before A's next one, when S ends and A goes on.
TEST_F(WhileAWriteToItWaits, ARequestWaitingBehindItReachesAPortRegisteredMeanwhile) {
  ASSERT_TRUE(testing_win32::wait_until([&] { return write_to_stuck_waits(); }));
  auto a = connect();
  auto r = connect();
  ASSERT_TRUE(a.pipe && r.pipe);
  ASSERT_TRUE(succeeded(a->write(request("stuck", 0, 1) + request("later", 0, 1) + request(self_port(a), 0, 1))));
  // The hub echoes a line before it routes it.
  ASSERT_TRUE(capture_.wait_until(
      [&](const std::string& text) { return text.find(request("later", 0, 1)) != std::string::npos; }));

  // R's registration is through once its next line has come back to it.
  ASSERT_TRUE(succeeded(r->write(register_port("later") + request(self_port(r), 0, 2))));
  expect_next(r, request(self_port(r), r.id, 2));

  stuck_.reset();  // the write that holds A's connection up fails now
  expect_next(a, request(self_port(a), a.id, 1));
  ASSERT_TRUE(succeeded(a->write(request("later", 0, 3))));
  expect_next(r, request("later", a.id, 1));
  expect_next(r, request("later", a.id, 3));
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

TEST_F(OnceTheAcceptLoopHasFailed, TheStuckClientIsStillGivenUp) {
  EXPECT_TRUE(testing_win32::wait_until([&] { return stuck_->broken(); }));
  stuck_.reset();  // lets the flood go on, had the hub not given S up
  flooding_.join();
  ASSERT_TRUE(succeeded(b_->write(request(self_port(b_), 0, 2))));
  expect_next(b_, request(self_port(b_), b_.id, 2));
}

// Far more than the pipe holds and than one write of 64 KiB, read at about
// 40 KiB a second: a whole 64 KiB takes longer than the stall limit, each
// piece of a write far less.
TEST_F(ASlowReader, KeepsItsConnectionWhileALargeLineIsPending) {
  auto slow = testing_win32::open_pipe(hub_->address());
  ASSERT_TRUE(succeeded(slow));
  const std::unique_ptr<void, decltype(&CloseHandle)> closing(*slow, &CloseHandle);
  ASSERT_TRUE(succeeded(testing_win32::write_pipe(*slow, register_port("slow"))));

  auto sender = connect();
  ASSERT_TRUE(sender.pipe);
  const std::string payload = "\"" + std::string(136 * 1024, 'b') + "\"";
  ASSERT_TRUE(succeeded(sender->write(request("slow", 0, 1, payload) + request("slow", 0, 2))));
  const std::string expected = request("slow", sender.id, 1, payload) + request("slow", sender.id, 2);
  const std::string got = read_slowly(*slow, expected.size(), 1024, 25ms);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

}  // namespace
}  // namespace hub_test
