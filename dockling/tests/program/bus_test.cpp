// The widget on a hub that the stand-in host's hub plug-in serves, with a
// test client on "LyricWidgetMain" in the host application's place. One
// widget serves the whole suite; each test first brings the settings it needs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/bus_peer.hpp"
#include "support/hosted_hub.hpp"
#include "support/stand_in_taskbar.hpp"
#include "support/theme_registry.hpp"
#include "support/widget_process.hpp"
#include "wisp/json.hpp"

namespace dockling {
namespace {

using namespace testing;

std::string settings(bool enabled, const std::string& show_mode, const std::string& theme) {
  return std::string(R"({"action":"update_settings","enabled":)") + (enabled ? "true" : "false") +
         R"(,"showMode":")" + show_mode + R"(","theme":")" + theme + R"("})";
}

std::string global(const std::string& json) { return "rs_tamsel_view_send_global_event host_message " + json; }

class WidgetOnBus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    taskbar_ = new StandInTaskbar();
    hub_ = new HostedHub();
    hub_->wait_listening();
    host_side_ = new BusPeer(hub_->address());
    host_side_->register_port("LyricWidgetMain");
    widget_ = new WidgetProcess({hub_->address()});
    ASSERT_TRUE(widget_->wait_for_output("taskbar lyrics use wisp_addr: " + hub_->address() + "\n"));
    // The card's "ready" as it loads applies the settings, and the docking
    // pass at their end learns the overlap and applies them once more: both
    // are over before the tests apply settings of their own.
    int first = widget_->wait_for_log(global(R"([{"action":"update_theme")"));
    ASSERT_GE(first, 0);
    ASSERT_GE(widget_->wait_for_log(global(R"([{"action":"update_theme")"), static_cast<std::size_t>(first) + 1), 0);
  }
  static void TearDownTestSuite() {
    delete widget_;
    delete host_side_;
    delete hub_;
    delete taskbar_;
  }

  void SetUp() override { taskbar_->command("reset"); }

  // Sends a request to the widget's port and waits for its reply.
  wisp::Message ask(const std::string& payload) {
    auto id = host_side_->request("LyricWidgetProgram", payload);
    auto reply = host_side_->reply_to(id);
    EXPECT_TRUE(reply) << "no reply to " << payload;
    return reply ? *reply : wisp::Message{};
  }

  void expect_null_response(const std::string& payload) {
    wisp::Message reply = ask(payload);
    auto* response = std::get_if<wisp::Response>(&reply.variant);
    ASSERT_NE(response, nullptr) << payload;
    EXPECT_EQ(response->port, "LyricWidgetProgram");
    EXPECT_EQ(response->result, wisp::json::Value(nullptr));
  }

  // Applies settings and waits until the card has been told the theme; the
  // log's lines of that one pass, from its show mode on. The card's own
  // "ready" and the docking pass apply the settings too, at times of their
  // own, so a pass of theirs may come first.
  std::vector<std::string> apply(const std::string& payload) {
    std::size_t from = widget_->log().size();
    expect_null_response(payload);
    auto parsed = wisp::json::parse(payload);
    const auto& show_mode = std::get<std::string>(std::get<wisp::json::Object>(parsed->v).at("showMode").v);
    int start = widget_->wait_for_log(
        global(R"([{"action":"update_show_mode","showMode":)" + wisp::json::write(show_mode) + "}]"), from);
    EXPECT_GE(start, 0);
    if (start < 0) return {};
    int at = widget_->wait_for_log(global(R"([{"action":"update_theme")"), static_cast<std::size_t>(start));
    EXPECT_GE(at, 0);
    if (at < 0) return {};
    auto log = widget_->log();
    return {log.begin() + start, log.begin() + at + 1};
  }

  static std::vector<std::string> card_messages(const std::vector<std::string>& log) {
    std::vector<std::string> messages;
    for (const auto& line : log) {
      if (line.rfind(global(""), 0) == 0) messages.push_back(line.substr(global("").size()));
    }
    return messages;
  }

  HWND window() const { return widget_->widget(); }
  bool visible() const { return IsWindowVisible(window()) != 0; }

  static StandInTaskbar* taskbar_;
  static HostedHub* hub_;
  static BusPeer* host_side_;
  static WidgetProcess* widget_;
};

StandInTaskbar* WidgetOnBus::taskbar_ = nullptr;
HostedHub* WidgetOnBus::hub_ = nullptr;
BusPeer* WidgetOnBus::host_side_ = nullptr;
WidgetProcess* WidgetOnBus::widget_ = nullptr;

TEST_F(WidgetOnBus, SettingsShowSizeAndTellTheCardInOrder) {
  auto log = apply(settings(true, "lyrics", "light"));
  EXPECT_EQ(card_messages(log), (std::vector<std::string>{
                                    R"([{"action":"update_show_mode","showMode":"lyrics"}])",
                                    R"([{"action":"update_height","height":40}])",
                                    R"([{"action":"update_theme","theme":"light"}])",
                                }));
  ASSERT_TRUE(testing_win32::wait_until([&] { return visible(); }));
  EXPECT_EQ(GetAncestor(window(), GA_PARENT), taskbar_->tray());
  EXPECT_TRUE(testing_win32::wait_until([&] { return client_size(window()).cx == 300; }));
  EXPECT_EQ(client_size(window()).cy, 40);

  apply(settings(true, "control", "dark"));
  EXPECT_TRUE(testing_win32::wait_until([&] { return client_size(window()).cx == 112; }));
  // The view follows the window.
  EXPECT_GE(widget_->wait_for_log("rs_tamsel_view_update_size 112 40 1"), 0);

  // Texts the widget does not know leave the size alone and reach the card.
  log = apply(settings(true, "Both", "dark"));
  EXPECT_EQ(card_messages(log).front(), R"([{"action":"update_show_mode","showMode":"Both"}])");
  EXPECT_EQ(client_size(window()).cx, 112);

  log = apply(settings(false, "both", "dark"));
  EXPECT_TRUE(testing_win32::wait_until([&] { return !visible(); }));
  EXPECT_EQ(card_messages(log).size(), 3u) << "a hidden widget's card is still told";
}

TEST_F(WidgetOnBus, AutoThemeFollowsTheRegistry) {
  ThemeRegistry registry;
  struct Case {
    const char* registry;
    const char* printed;
    const char* theme;
  };
  for (Case c : {Case{"1", "osthemeis: true", "dark"}, Case{"0", "osthemeis: false", "light"},
                 Case{"absent", "osthemeis: false", "light"}}) {
    if (std::string(c.registry) == "absent")
      registry.remove();
    else
      registry.set_dword(static_cast<std::uint32_t>(std::stoul(c.registry)));
    std::size_t lines = widget_->output_lines().size();
    auto log = apply(settings(true, "both", "auto"));
    EXPECT_EQ(card_messages(log).back(), std::string(R"([{"action":"update_theme","theme":")") + c.theme + R"("}])")
        << c.registry;
    auto printed = widget_->output_lines(lines);
    EXPECT_NE(std::find(printed.begin(), printed.end(), c.printed), printed.end()) << c.registry;
  }
}

TEST_F(WidgetOnBus, OtherActionsReachTheCardWithSortedMembers) {
  std::size_t from = widget_->log().size();
  expect_null_response(R"({"trackId":"t-1","progress":61000,"action":"update_progress"})");
  EXPECT_GE(widget_->wait_for_log(global(R"([{"action":"update_progress","progress":61000,"trackId":"t-1"}])"), from),
            0);
}

TEST_F(WidgetOnBus, MalformedRequestsAreAnsweredWithTheMemberAndChangeNothing) {
  apply(settings(true, "lyrics", "light"));
  struct Case {
    const char* payload;
    const char* message;
  };
  for (Case c : {Case{R"({"action":"update_settings","enabled":1,"showMode":"control","theme":"dark"})",
                      R"("enabled" must be true or false)"},
                 Case{R"({"action":"update_settings","enabled":false,"showMode":"control","theme":null})",
                      R"("theme" must be a string)"},
                 Case{R"("update_settings")", R"("action" must be a string)"}}) {
    wisp::Message reply = ask(c.payload);
    auto* error = std::get_if<wisp::ResponseError>(&reply.variant);
    ASSERT_NE(error, nullptr) << c.payload;
    EXPECT_EQ(error->message, c.message);
  }
  // Nothing was stored: the next ApplySettings still shows lyrics, enabled.
  std::size_t lines = widget_->output_lines().size();
  std::size_t from = widget_->log().size();
  ASSERT_TRUE(widget_->ui_request(R"({"action":"ready"})"));
  ASSERT_GE(widget_->wait_for_log(global(R"([{"action":"update_show_mode","showMode":"lyrics"}])"), from), 0);
  auto printed = widget_->output_lines(lines);
  EXPECT_NE(std::find(printed.begin(), printed.end(), "set visible true"), printed.end());
  host_side_->take(request_to("LyricWidgetMain"));
}

TEST_F(WidgetOnBus, TheCardsRequestsReachTheHostAsJsonStrings) {
  apply(settings(true, "both", "light"));
  std::size_t lines = widget_->output_lines().size();
  const std::string ready = R"({ "action": "ready" })";
  ASSERT_TRUE(widget_->ui_request(ready));
  auto request = host_side_->take(card_request("LyricWidgetMain", ready));
  ASSERT_TRUE(request);
  auto& forwarded = std::get<wisp::Request>(request->variant);
  EXPECT_EQ(forwarded.payload, wisp::json::Value(ready));
  EXPECT_GT(forwarded.from_client, 0);
  // The widget also reacted itself: the line, then ApplySettings.
  ASSERT_TRUE(testing_win32::wait_until([&] { return widget_->output_lines(lines).size() >= 2; }));
  auto printed = widget_->output_lines(lines);
  EXPECT_EQ(printed[0], "ready from tamsel");
  EXPECT_EQ(printed[1], "set visible true");
  // The host's answer is taken and dropped.
  host_side_->write(wisp::Message{wisp::Response{forwarded.from_client, "LyricWidgetMain", forwarded.request_id,
                                                 wisp::json::Value(nullptr)}}
                        .to_json() +
                    "\n");

  for (const char* text : {R"({"action":"toggle_collect"})", R"({"action":"show_context_menu"})", "not json"}) {
    ASSERT_TRUE(widget_->ui_request(text));
    auto next = host_side_->take(card_request("LyricWidgetMain", text));
    ASSERT_TRUE(next) << text;
    EXPECT_EQ(std::get<wisp::Request>(next->variant).payload, wisp::json::Value(text));
    EXPECT_GT(std::get<wisp::Request>(next->variant).request_id, forwarded.request_id);
  }
}

TEST_F(WidgetOnBus, TheTaskbarsHeightAndButtonsDriveSizeAndVisibility) {
  apply(settings(true, "both", "light"));
  ASSERT_TRUE(testing_win32::wait_until([&] { return visible(); }));

  std::size_t from = widget_->log().size();
  taskbar_->command("height 48");
  ASSERT_TRUE(widget_->wait_for_output("taskbar_height changed: 48\n"));
  EXPECT_GE(widget_->wait_for_log(global(R"([{"action":"update_height","height":48}])"), from), 0);
  EXPECT_GE(widget_->wait_for_log("rs_tamsel_view_update_size 300 48 1", from), 0);
  EXPECT_TRUE(testing_win32::wait_until([&] { return client_size(window()).cy == 48; }));

  // Task buttons reaching under the widget hide it; fewer show it again.
  taskbar_->command("height 40");
  taskbar_->command("buttons 16");
  EXPECT_TRUE(testing_win32::wait_until([&] { return !visible(); }));
  taskbar_->command("buttons 3");
  EXPECT_TRUE(testing_win32::wait_until([&] { return visible(); }));
  EXPECT_TRUE(testing_win32::wait_until([&] { return client_size(window()).cy == 40; }));
}

// A read of the task buttons that fails for a moment (a button's window
// closing under it) says nothing of the overlap: the docked widget stays
// shown through the passes that fail.
TEST_F(WidgetOnBus, TaskButtonsThatCannotBeReadNowAndThenHideNothing) {
  apply(settings(true, "both", "light"));
  // The widget's lines come through a pipe, after the window has changed:
  // the count starts once the line of the shown state has come too.
  std::size_t from = 0;
  ASSERT_TRUE(testing_win32::wait_until([&] {
    auto lines = widget_->output_lines();
    from = lines.size();
    auto last = std::find_if(lines.rbegin(), lines.rend(),
                             [](const std::string& line) { return line.starts_with("set visible "); });
    return visible() && last != lines.rend() && *last == "set visible true";
  }));
  std::size_t failed = taskbar_->failed_reads();
  // Of three task buttons, every fifth read fails: every other pass fails
  // one. A hide, had a failure caused one, is applied before the next pass.
  taskbar_->command("unreadable 5");
  ASSERT_TRUE(testing_win32::wait_until([&] { return taskbar_->failed_reads() >= failed + 3; },
                                        std::chrono::seconds(30)));
  auto lines = widget_->output_lines(from);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "set visible false"), 0) << widget_->output();
  EXPECT_TRUE(visible());
}

}  // namespace
}  // namespace dockling
