// The card's requests without a hub: the widget's own reactions, the result,
// and the bridge values it destroys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui_request.hpp"
#include "tamsel_stand_in.hpp"
#include "windowing/event_loop.hpp"

namespace dockling {
namespace {

// The bridge argument texts, the standard output they should print, and the names of the events
// they should post, concatenated.
struct UiCase {
  std::vector<const char*> arguments;
  const char* printed;
  const char* posted;
};

class UiRequest : public ::testing::TestWithParam<UiCase> {};

TEST_P(UiRequest, ReactsToItsOwnActionsAndReturnsZero) {
  const UiCase& c = GetParam();
  auto loop = std::move(windowing::EventLoop<UserEvent>::create()).value();
  EventProxy proxy = loop.create_proxy();
  // The live count is taken before the call, so the check after destroying the result proves that
  // the handler destroyed the argument list it was given.
  std::uint32_t live = tamsel_stand_in_live_values();

  ::testing::internal::CaptureStdout();
  // The nullopt argument is this file's no-hub case.
  TamselValueHandle result = handle_ui_request(
      BridgeValueList(tamsel_stand_in_value_list(c.arguments.data(), static_cast<std::uint32_t>(c.arguments.size()))),
      proxy, std::nullopt);
  std::string printed = ::testing::internal::GetCapturedStdout();

  double number = -1;
  // Every case returns the number 0, even for text that is not JSON and for an empty list.
  ASSERT_TRUE(tamsel_stand_in_value_double(result, &number));
  EXPECT_EQ(number, 0.0);
  rs_bridge_value_destroy(result);
  // Back to the earlier count once the result is destroyed: the argument list and every value made
  // from it are gone.
  EXPECT_EQ(tamsel_stand_in_live_values(), live) << "argument list and value destroyed";
  EXPECT_EQ(printed, c.printed);

  std::string posted;
  // Posted after the handler, so every event before it came from the handler, and it ends the run.
  ASSERT_TRUE(proxy.send_event(AttachTaskbar{}).ok());
  loop.run([&](windowing::Event<UserEvent> event, windowing::ControlFlow& flow) {
    auto* user = std::get_if<1>(&event);
    if (!user) return;
    if (std::holds_alternative<ApplySettings>(*user)) posted += "ApplySettings";
    if (std::holds_alternative<ShowContextMenu>(*user)) posted += "ShowContextMenu";
    if (std::holds_alternative<AttachTaskbar>(*user)) flow.set_exit(0);
  });
  EXPECT_EQ(posted, c.posted);
}

// Only the first argument is read, so "second" changes nothing. Action names match exactly, so
// "Ready" does nothing, and extra members such as "trackId" are ignored. Text that is not JSON, a
// non-object value, a non-string action and an empty list all print nothing and post nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, UiRequest,
    ::testing::Values(UiCase{{R"({"action":"ready"})"}, "ready from tamsel\n", "ApplySettings"},
                      UiCase{{R"({"action":"show_context_menu"})"}, "show context menu\n", "ShowContextMenu"},
                      UiCase{{R"({ "action" : "ready", "trackId": 3 })"}, "ready from tamsel\n", "ApplySettings"},
                      UiCase{{R"({"action":"toggle_collect"})"}, "", ""},
                      UiCase{{R"({"action":"Ready"})"}, "", ""},
                      UiCase{{R"({"action":1})"}, "", ""},
                      UiCase{{"not json"}, "", ""},
                      UiCase{{R"("ready")"}, "", ""},
                      UiCase{{}, "", ""},
                      UiCase{{R"({"action":"ready"})", "second"}, "ready from tamsel\n", "ApplySettings"}));

}  // namespace
}  // namespace dockling
