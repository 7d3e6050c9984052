#pragma once
// A client connected to the listening end of a pipe that the test drives
// line by line, in place of the hub.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../dispatcher/hub_fixture.hpp"
#include "run_task.hpp"
#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"
#include "wisp/client.hpp"
#include "wisp/sync/runtime.hpp"

namespace client_test {

using testing_win32::PipePeer;
using testing_win32::succeeded;

class ClientOnRawPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    auto listening = PipePeer::listen(name);
    ASSERT_TRUE(succeeded(listening));
    peer = std::move(*listening);
    auto connected = run(runtime, wisp::Client::connect(name));
    ASSERT_TRUE(connected && *connected);
    client = std::move(**connected);
  }

  void TearDown() override {
    peer->close();
    end_waiting_requests(*client);
  }

  void write(const std::string& bytes) { ASSERT_TRUE(succeeded(peer->write(bytes))); }

  // Waits until the client's reader has ended.
  bool reader_ended() {
    auto slot = client->reader_task.blocking_write();
    if (!*slot) return false;
    auto done = start(runtime, (*slot)->recv());
    return completes_within(done, testing_win32::default_deadline);
  }

  wisp::Runtime runtime{4};
  std::string name = hub_test::unique_address();
  std::unique_ptr<PipePeer> peer;
  std::shared_ptr<wisp::Client> client;
};

}  // namespace client_test
