// The handler of "LyricWidgetProgram", called as the bus client calls it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/host_request.hpp"
#include "main/settings.hpp"
#include "windowing/event_loop.hpp"

namespace dockling {
namespace {

namespace json = wisp::json;

// Test payloads are known to be valid JSON, so the parse result is taken directly.
json::Value parse(const std::string& text) { return std::move(json::parse(text)).value(); }

class HostRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are process-wide and shared across tests, so each test starts from "false both
    // auto", which the checks below compare against.
    ENABLED().store(false);
    *SHOW_MODE().blocking_write() = "both";
    *THEME().blocking_write() = "auto";
  }

  // The handler's outcome for `payload`; what it posted goes to posted_.
  wisp::HandlerOutcome handle(const std::string& payload) {
    // A fresh loop for each call, so only this call's posts reach it.
    auto loop = std::move(windowing::EventLoop<UserEvent>::create()).value();
    EventProxy proxy = loop.create_proxy();
    // block_on runs the handler to completion before the loop runs; whatever it posts waits in the
    // loop's queue.
    auto outcome = wisp::block_on(RUNTIME().executor(), handle_host_request(proxy, parse(payload)));
    // AttachTaskbar is posted after the handler, and posts arrive in order, so everything before
    // it came from the handler and it ends the run.
    EXPECT_TRUE(proxy.send_event(AttachTaskbar{}).ok());
    loop.run([&](windowing::Event<UserEvent> event, windowing::ControlFlow& flow) {
      auto* user = std::get_if<1>(&event);
      // Window events are ignored; only user events matter here.
      if (!user) return;
      if (std::holds_alternative<AttachTaskbar>(*user))
        flow.set_exit(0);
      else
        posted_.push_back(std::move(*user));
    });
    // The outer layer says whether the request was answered, the inner one whether the answer was
    // a success.
    return outcome;
  }

  // One comparable string, "enabled show theme"; for example the baseline reads "false both auto".
  std::string settings() {
    return std::string(ENABLED().load() ? "true " : "false ") + *SHOW_MODE().blocking_read() + " " +
           *THEME().blocking_read();
  }

  std::vector<UserEvent> posted_;
};

TEST_F(HostRequest, UpdateSettingsStoresTheThreeAndAppliesThem) {
  // The unknown member "x" is ignored.
  auto outcome = handle(R"({"action":"update_settings","enabled":true,"showMode":"lyrics","theme":"auto","x":1})");
  ASSERT_TRUE(outcome && *outcome);
  // A successful answer carries JSON null.
  EXPECT_EQ(**outcome, json::Value(nullptr));
  EXPECT_EQ(settings(), "true lyrics auto");
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ApplySettings>(posted_[0]));
}

TEST_F(HostRequest, SettingTextsAreStoredUnchecked) {
  // Show mode and theme are stored exactly as sent, with any case and even empty; member order
  // does not matter.
  ASSERT_TRUE(*handle(R"({"action":"update_settings","enabled":false,"showMode":"Both","theme":""})"));
  EXPECT_EQ(settings(), "false Both ");
  ASSERT_TRUE(*handle(R"({"theme":"dark","showMode":"","enabled":true,"action":"update_settings"})"));
  // The empty show mode leaves two spaces between "true" and "dark".
  EXPECT_EQ(settings(), "true  dark");
}

TEST_F(HostRequest, OtherActionsGoToTheCardAsOneElementArrays) {
  struct Case {
    const char* payload;
    const char* json;
  };
  for (Case c : {Case{R"({"trackId":7,"progress":1200,"action":"update_progress"})",
                      R"([{"action":"update_progress","progress":1200,"trackId":7}])"},
                 Case{R"({ "action" : "update_settings ", "b": [1, 2.5, "\u00e9"] })",
                      "[{\"action\":\"update_settings \",\"b\":[1,2.5,\"\xC3\xA9\"]}]"},
                 Case{R"({"action":""})", R"([{"action":""}])"}}) {
    posted_.clear();
    auto outcome = handle(c.payload);
    ASSERT_TRUE(outcome && *outcome) << c.payload;
    EXPECT_EQ(**outcome, json::Value(nullptr));
    ASSERT_EQ(posted_.size(), 1u);
    auto* global = std::get_if<TamselGlobalEvent>(&posted_[0]);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->name, "host_message");
    EXPECT_EQ(global->json, c.json);
  }
  // Forwarded actions leave the stored settings at the baseline.
  EXPECT_EQ(settings(), "false both auto");
}

// Answered with an error that names the member; nothing stored, nothing posted.
TEST_F(HostRequest, MalformedRequestsChangeNothing) {
  struct Case {
    const char* payload;
    const char* message;
  };
  // Each member is type-checked: 1 is not a boolean, null is not a string, and a missing member
  // fails like a mistyped one. Any payload that is not an object reports the action member.
  for (Case c : {Case{R"({"action":"update_settings","enabled":1,"showMode":"control","theme":"dark"})",
                      R"("enabled" must be true or false)"},
                 Case{R"({"action":"update_settings","enabled":true,"showMode":"control","theme":null})",
                      R"("theme" must be a string)"},
                 Case{R"({"action":"update_settings","enabled":true,"theme":"dark"})", R"("showMode" must be a string)"},
                 Case{R"({"action":"update_settings","showMode":"control","theme":"dark"})",
                      R"("enabled" must be true or false)"},
                 Case{R"({"action":7})", R"("action" must be a string)"},
                 Case{R"({"progress":1})", R"("action" must be a string)"},
                 Case{R"("update_settings")", R"("action" must be a string)"},
                 Case{R"(12)", R"("action" must be a string)"},
                 Case{R"([{"action":"update_track"}])", R"("action" must be a string)"}}) {
    auto outcome = handle(c.payload);
    ASSERT_TRUE(outcome) << c.payload << ": every request is answered";
    ASSERT_FALSE(*outcome) << c.payload;
    EXPECT_EQ(outcome->error().text(), c.message) << c.payload;
    // Validation finishes before anything is stored: in the null-theme case, enabled:true was not
    // stored either.
    EXPECT_EQ(settings(), "false both auto") << c.payload;
    EXPECT_TRUE(posted_.empty()) << c.payload;
  }
}

TEST(HostRequestAfterTheLoop, IsAnsweredWithTheClosedLoopError) {
  auto loop = std::move(windowing::EventLoop<UserEvent>::create()).value();
  EventProxy proxy = loop.create_proxy();
  ASSERT_TRUE(proxy.send_event(AttachTaskbar{}).ok());
  // The loop ends before the handler runs, so every post the handler makes is refused.
  loop.run([](windowing::Event<UserEvent>, windowing::ControlFlow& flow) { flow.set_exit(0); });
  for (const char* payload : {R"({"action":"update_settings","enabled":true,"showMode":"lyrics","theme":"light"})",
                              R"({"action":"update_track","title":"t"})"}) {
    // Both the settings action and a forwarded action fail with the closed-loop text as their
    // answer.
    auto outcome = wisp::block_on(RUNTIME().executor(), handle_host_request(proxy, parse(payload)));
    ASSERT_TRUE(outcome && !*outcome) << payload;
    EXPECT_EQ(outcome->error().text(), "Tried to wake up a closed `EventLoop`");
  }
  // The settings were stored before the post failed, and stay so.
  EXPECT_TRUE(ENABLED().load());
  EXPECT_EQ(*SHOW_MODE().blocking_read(), "lyrics");
}

}  // namespace
}  // namespace dockling
