#pragma once
// A client connected to a pipe end that the test drives line by line.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "line_peer.hpp"
#include "run_task.hpp"
#include "wisp/client.hpp"
#include "wisp/sync/runtime.hpp"

namespace client_test {

class ClientOnRawPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    peer = LinePeer::listen(runtime.executor(), name);
    auto connected = run(runtime, wisp::Client::connect(name));
    ASSERT_TRUE(connected && *connected);
    client = std::move(**connected);
    peer->start();
  }

  // Waits until the client's reader has ended.
  bool reader_ended() {
    auto slot = client->reader_task.blocking_write();
    if (!*slot) return false;
    auto done = start(runtime, (*slot)->recv());
    return completes_within(done, testing_win32::default_deadline);
  }

  wisp::Runtime runtime{4};
  std::string name = unique_pipe_name();
  std::shared_ptr<LinePeer> peer;
  std::shared_ptr<wisp::Client> client;
};

}  // namespace client_test
