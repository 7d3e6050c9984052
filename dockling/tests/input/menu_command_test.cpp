// What a menu choice sends: through a hub served in this process to a raw
// client that owns "LyricWidgetMain".

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "context_menu/menu_command.hpp"
#include "main/settings.hpp"
#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/message.hpp"

namespace dockling {
namespace {

using testing_win32::PipePeer;
using testing_win32::succeeded;

class MenuCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    asio::co_spawn(hub_runtime_.executor(), wisp::dispatcher::serve(address_), asio::detached);
    auto host = PipePeer::open(address_);
    ASSERT_TRUE(succeeded(host));
    host_ = std::move(*host);
    ASSERT_TRUE(succeeded(host_->write(wisp::Message{wisp::RegisterPort{"LyricWidgetMain"}}.to_line())));
    // Right after the host's connection the hub may not listen yet: the
    // client waits for it.
    auto client = wisp::block_on(RUNTIME().executor(), wisp::Client::connect(address_));
    ASSERT_TRUE(succeeded(client));
    target_ = (*client)->port("LyricWidgetMain");
  }

  // The payload of the next request that reaches the host, answered with null.
  std::string next_payload() {
    auto line = host_->next_line();
    if (!line) return "nothing";
    auto message = wisp::Message::from_json(*line);
    if (!message) return "unreadable " + *line;
    auto* request = std::get_if<wisp::Request>(&message->variant);
    if (!request) return "not a request " + *line;
    EXPECT_EQ(request->port, "LyricWidgetMain");
    wisp::Response answer{request->from_client, request->port, request->request_id, nullptr};
    EXPECT_TRUE(succeeded(host_->write(wisp::Message{answer}.to_line())));
    return wisp::json::write(request->payload);
  }

  void choose(int command) {
    asio::co_spawn(RUNTIME().executor(), on_menu_command(target_, command), asio::detached);
  }

  std::string address_ = "\\\\.\\pipe\\wisp-menu-test-" + std::to_string(GetCurrentProcessId());
  wisp::Runtime hub_runtime_{2};
  std::unique_ptr<PipePeer> host_;
  std::optional<wisp::PortHandle> target_;
};

TEST_F(MenuCommand, EachEntrySendsItsPayloadAndOtherIdsNothing) {
  struct Case {
    int command;
    const char* payload;  // null: nothing is sent
  } cases[] = {
      {0, nullptr},
      {1, nullptr},
      {2, R"({"action":"update_show_mode","showMode":"both"})"},
      {3, R"({"action":"update_show_mode","showMode":"lyrics"})"},
      {4, R"({"action":"update_show_mode","showMode":"control"})"},
      {5, R"({"action":"hide_widget"})"},
      {6, nullptr},
      {-1, nullptr},
  };
  for (const auto& c : cases) {
    if (c.payload) {
      choose(c.command);
      EXPECT_EQ(next_payload(), c.payload) << c.command;
    } else {
      // It has ended without sending: the next line is what follows it.
      wisp::block_on(RUNTIME().executor(), on_menu_command(target_, c.command));
      choose(5);
      EXPECT_EQ(next_payload(), R"({"action":"hide_widget"})") << c.command;
    }
  }
}

TEST(MenuCommandWithoutHub, PrintsCallbackAndSendsNothing) {
  ::testing::internal::CaptureStdout();
  wisp::block_on(RUNTIME().executor(), on_menu_command(std::nullopt, 3));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "callback\n");
}

}  // namespace
}  // namespace dockling
