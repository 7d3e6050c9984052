// The whole road: the stand-in host's hub plug-in publishes a hub, the widget
// started with its address docks into the stand-in taskbar, follows the host
// side's settings and passes the card's requests back to it.

#include <gtest/gtest.h>

#include "support/bus_peer.hpp"
#include "support/hosted_hub.hpp"
#include "support/stand_in_taskbar.hpp"
#include "support/widget_process.hpp"

namespace dockling {
namespace {

using namespace testing;

TEST(System, TheWidgetOnAHostedHubDocksFollowsSettingsAndForwardsTheCard) {
  StandInTaskbar taskbar;
  HostedHub hub;
  hub.wait_listening();
  BusPeer host_side(hub.address());
  host_side.register_port("LyricWidgetMain");
  WidgetProcess widget({hub.address()});

  auto id = host_side.request("LyricWidgetProgram",
                              R"({"action":"update_settings","enabled":true,"showMode":"both","theme":"light"})");
  auto reply = host_side.reply_to(id);
  ASSERT_TRUE(reply);
  auto* response = std::get_if<wisp::Response>(&reply->variant);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->result, wisp::json::Value(nullptr));

  HWND window = widget.widget();
  ASSERT_TRUE(testing_win32::wait_until([&] {
    return GetAncestor(window, GA_PARENT) == taskbar.tray() && IsWindowVisible(window) &&
           client_size(window).cx == 300 && client_size(window).cy == 40;
  })) << widget.output();
  ASSERT_TRUE(testing_win32::wait_until([&] {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.left == 1080 - 300 && rect.top == taskbar.rect().top;
  }));

  ASSERT_TRUE(widget.ui_request(R"({"action":"toggle_play"})"));
  auto request = host_side.take(card_request("LyricWidgetMain", R"({"action":"toggle_play"})"));
  ASSERT_TRUE(request);
  EXPECT_EQ(std::get<wisp::Request>(request->variant).payload, wisp::json::Value(R"({"action":"toggle_play"})"));
}

}  // namespace
}  // namespace dockling
