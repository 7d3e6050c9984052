#pragma once
// A hub served in this process on a pipe name of its own, real pipe clients
// for it, and the hub's standard output captured for the diagnostic lines.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>

#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"
#include "win32/std_capture.hpp"
#include "win32/wait.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/message.hpp"
#include "wisp/sync/runtime.hpp"

namespace hub_test {

using testing_win32::PipePeer;
using testing_win32::succeeded;

// A pipe name that no other test, here or in another process, uses.
inline std::string unique_address() {
  static std::atomic<int> counter = 0;
  return "\\\\.\\pipe\\wisp-test-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter);
}

// serve() on a run time of its own; ended with the run time.
class RunningHub {
 public:
  explicit RunningHub(wisp::dispatcher::HubOptions options = {})
      : served_(asio::co_spawn(runtime_.executor(), wisp::dispatcher::serve(address_, options), asio::use_future)) {}

  const std::string& address() const { return address_; }
  std::future<wisp::Result<void>>& served() { return served_; }

 private:
  std::string address_ = unique_address();
  wisp::Runtime runtime_{2};
  std::future<wisp::Result<void>> served_;
};

// Message lines as a client writes them.
inline std::string register_port(const std::string& name) {
  return R"({"RegisterPort":{"name":")" + name + "\"}}\n";
}
inline std::string request(const std::string& port, std::int32_t from_client = 0, std::int32_t request_id = 0,
                           const std::string& payload = "null") {
  return R"({"Request":{"from_client":)" + std::to_string(from_client) + R"(,"port":")" + port +
         R"(","request_id":)" + std::to_string(request_id) + R"(,"payload":)" + payload + "}}\n";
}
inline std::string response(std::int32_t to_client, const std::string& port = "p", std::int32_t request_id = 0,
                            const std::string& result = "null") {
  return R"({"Response":{"to_client":)" + std::to_string(to_client) + R"(,"port":")" + port +
         R"(","request_id":)" + std::to_string(request_id) + R"(,"result":)" + result + "}}\n";
}

class HubTest : public testing::Test {
 protected:
  explicit HubTest(wisp::dispatcher::HubOptions options = {}) : hub_(std::make_unique<RunningHub>(options)) {}

  struct Peer {
    std::unique_ptr<PipePeer> pipe;
    std::int32_t id = 0;
    PipePeer* operator->() const { return pipe.get(); }
  };

  // A client that is known to have its number: it owns the port
  // "self-<number>", through which it learnt the number.
  Peer connect() {
    std::string port = "self-" + std::to_string(++peers_);
    auto joined = testing_win32::join_hub(hub_->address(), port);
    EXPECT_TRUE(succeeded(joined));
    if (!joined) return Peer{};
    self_ports_[joined->id] = port;
    return Peer{std::move(joined->pipe), joined->id};
  }

  std::unique_ptr<PipePeer> open_raw() {
    auto pipe = PipePeer::open(hub_->address());
    EXPECT_TRUE(succeeded(pipe));
    return pipe ? std::move(*pipe) : nullptr;
  }

  // The port that `peer` owns since connect().
  std::string self_port(const Peer& peer) { return self_ports_[peer.id]; }

  // The next line that `peer` receives is exactly `line`.
  static void expect_next(const Peer& peer, const std::string& line) {
    auto got = peer->next_line();
    ASSERT_TRUE(got) << "nothing arrived; expected " << line;
    EXPECT_EQ(*got, line);
  }

  testing_win32::StdCapture capture_{STD_OUTPUT_HANDLE};
  std::unique_ptr<RunningHub> hub_;

  void TearDown() override { hub_.reset(); }

 private:
  int peers_ = 0;
  std::map<std::int32_t, std::string> self_ports_;
};

}  // namespace hub_test
