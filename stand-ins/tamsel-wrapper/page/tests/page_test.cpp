// The real packed card in the page host: what it sends, what it shows and
// where its controls take clicks.
#include <gtest/gtest.h>

#include "card_page.hpp"

namespace tamsel_page_tests {
namespace {

using namespace tamsel_page;

using Strings = std::vector<std::string>;

// Each test starts with the card loaded into a 300 by 40 view at scale 1.
class PageHost : public CardPage {
 protected:
  void SetUp() override {
    CardPage::SetUp();
    load_card({300, 40, 1.0});
  }

  // A track with three timed lines, each line as tall as the view.
  void play_three_lines() {
    // The height message comes first. Then come the track and its three lines at one, two and
    // three seconds, all with trackId 7, which progress messages must match.
    host_message(R"({"action":"update_height","height":40})");
    host_message(R"({"action":"update_track","trackId":7,"title":"Title","artist":""})");
    host_message(R"({"action":"update_lyric","trackId":7,"lyric":"[00:01]first\n[00:02]second\n[00:03]third"})");
  }

  // A full click is a press and a release at the same device point, the middle of the control.
  void click(const std::string& tag, int button) {
    POINT at = middle_of(control(tag));
    ASSERT_TRUE(page->press(Press::down, at, button));
    ASSERT_TRUE(page->press(Press::up, at, button));
  }
};

TEST_F(PageHost, LoadingTheCardRendersItAndSendsReady) {
  // The only request the card sends after loading is ready.
  EXPECT_EQ(take_requests(), Strings{R"({"action":"ready"})"});
  ASSERT_NE(page->tree(), nullptr);
  EXPECT_EQ(page->tree()->tag, "page");
  EXPECT_GE(renders, 1);
  for (const char* tag : {"prev", "play", "next", "collect"}) EXPECT_NO_THROW(control(tag)) << tag;
}

TEST_F(PageHost, TheCurrentLineFollowsTheProgress) {
  play_three_lines();
  struct Case {
    int progress;
    const char* line;
  } cases[] = {{0, "Title"}, {1500, "first"}, {2000, "first"}, {2500, "second"}, {3500, "third"}};
  for (const auto& c : cases) {
    host_message(R"({"action":"update_progress","trackId":7,"progress":)" + std::to_string(c.progress) + "}");
    EXPECT_EQ(visible_lines(), Strings{c.line}) << c.progress;
  }
  // The last console line the card logged must read "f=1000".
  EXPECT_EQ(console.back(), "f=1000");
}

TEST_F(PageHost, ProgressOfAnotherTrackChangesNothing) {
  play_three_lines();
  host_message(R"({"action":"update_progress","trackId":8,"progress":2500})");
  EXPECT_EQ(visible_lines(), Strings{"Title"});
}

TEST_F(PageHost, ControlsSitRightOfTheLyricsInBothParts) {
  // 300 wide: the lyrics take what the 112 of controls and the margins leave.
  const double left[] = {184, 212, 240, 268};
  // Four controls 28 wide start at 184, so they end at 296 and leave 4 on the right. The lyrics
  // run from 4 to 176, 8 short of the first control.
  const char* tags[] = {"prev", "play", "next", "collect"};
  for (int i = 0; i < 4; ++i) {
    const Placed& c = control(tags[i]);
    EXPECT_DOUBLE_EQ(c.box.x, left[i]) << tags[i];
    EXPECT_DOUBLE_EQ(c.box.width, 28) << tags[i];
    EXPECT_DOUBLE_EQ(c.box.height, 40) << tags[i];
  }
  const Placed* lyrics = placed_where([](const Element& e) { return e.has_class("lyrics-container"); });
  ASSERT_NE(lyrics, nullptr);
  EXPECT_DOUBLE_EQ(lyrics->box.x, 4);
  EXPECT_DOUBLE_EQ(lyrics->box.width, 172);
}

TEST_F(PageHost, ALeftClickOnAControlSendsItsAction) {
  // Drains the ready request so the cases see only the clicks.
  take_requests();
  host_message(R"({"action":"update_state","mutate":{"canPlay":true,"canNext":true}})");
  struct Case {
    const char* tag;
    Strings sent;
  } cases[] = {
      {"play", {R"({"action":"toggle_play"})"}},
      {"next", {R"({"action":"play_next"})"}},
      {"prev", {}},  // canPrevious is false
      {"collect", {R"({"action":"toggle_collect"})"}},
  };
  for (const auto& c : cases) {
    click(c.tag, 1);
    EXPECT_EQ(take_requests(), c.sent) << c.tag;
  }
}

TEST_F(PageHost, ARightPressAnywhereOnTheCardAsksForTheMenu) {
  play_three_lines();
  take_requests();
  const Placed* line = placed_where([](const Element& e) { return e.tag == "raw-text"; });
  ASSERT_NE(line, nullptr);
  // A right press over a control, over a lyric line and at the corner (1,1) must each ask for the
  // menu once on the way down, and each release sends nothing.
  for (POINT at : {middle_of(control("play")), middle_of(*line), POINT{1, 1}}) {
    ASSERT_TRUE(page->press(Press::down, at, 2));
    EXPECT_EQ(take_requests(), Strings{R"({"action":"show_context_menu"})"}) << at.x << "," << at.y;
    ASSERT_TRUE(page->press(Press::up, at, 2));
    EXPECT_EQ(take_requests(), Strings{}) << at.x << "," << at.y;
  }
}

TEST_F(PageHost, APressMarksTheControlActiveUntilRelease) {
  host_message(R"({"action":"update_state","mutate":{"canPlay":true}})");
  POINT at = middle_of(control("play"));
  ASSERT_TRUE(page->press(Press::down, at, 1));
  EXPECT_TRUE(control("play").element->has_class("active"));
  ASSERT_TRUE(page->press(Press::up, at, 1));
  EXPECT_FALSE(control("play").element->has_class("active"));
}

TEST_F(PageHost, HoverFollowsThePointerAndEndsWhenItLeaves) {
  // A disabled control shows "disabled" rather than "hover".
  host_message(R"({"action":"update_state","mutate":{"canNext":true}})");
  ASSERT_TRUE(page->hover(middle_of(control("next"))));
  EXPECT_TRUE(control("next").element->has_class("hover"));
  // Moving to collect must take hover off next; passing nullopt below means the pointer has left
  // the view.
  ASSERT_TRUE(page->hover(middle_of(control("collect"))));
  EXPECT_FALSE(control("next").element->has_class("hover"));
  EXPECT_TRUE(control("collect").element->has_class("hover"));
  ASSERT_TRUE(page->hover(std::nullopt));
  EXPECT_FALSE(control("collect").element->has_class("hover"));
}

TEST_F(PageHost, APointOutsideTheViewReachesNothing) {
  take_requests();
  // Coordinates equal to the width or height are already outside: x 300 of a 300 wide view, and y
  // 40 of a 40 tall one.
  ASSERT_TRUE(page->press(Press::down, {300, 20}, 2));
  ASSERT_TRUE(page->press(Press::down, {20, 40}, 2));
  EXPECT_EQ(take_requests(), Strings{});
}

TEST_F(PageHost, FaultsOfThePageComeBackAsErrors) {
  // A payload that is not a JSON array, and a second load, must both come back as errors whose
  // reports name the fault.
  auto not_an_array = page->emit("host_message", "{}");
  ASSERT_FALSE(not_an_array);
  EXPECT_NE(not_an_array.error().report().find("must be a JSON array"), std::string::npos)
      << not_an_array.error().report();
  auto again = page->load(std::vector<std::uint8_t>{1, 2, 3});
  ASSERT_FALSE(again);
  EXPECT_NE(again.error().report().find("already loaded"), std::string::npos) << again.error().report();
}

// Starts with a page and the Host module but no card, so each test loads its own card or none.
class PageHostAlone : public CardPage {};

TEST_F(PageHostAlone, ABlockThatIsNoTemplateDoesNotLoad) {
  std::vector<std::uint8_t> junk{12, 0, 0, 0, 0, 0x61, 0x73, 0x6d, 1, 2, 3, 4};
  // A block that is not a template must leave no tree and send no native calls, not even ready.
  auto loaded = page->load(junk);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().report().find("bad template"), std::string::npos) << loaded.error().report();
  EXPECT_EQ(page->tree(), nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PageHostAlone, OnlyControlsFillANarrowView) {
  load_card({112, 40, 1.0});
  host_message(R"({"action":"update_show_mode","showMode":"control"})");
  EXPECT_EQ(placed_where([](const Element& e) { return e.has_class("lyrics-container"); }), nullptr);
  // At 112 wide, the four controls of 28 fill the view exactly, from 0 to 112, and the lyrics are
  // not placed.
  EXPECT_DOUBLE_EQ(control("prev").box.x, 0);
  EXPECT_DOUBLE_EQ(control("collect").box.right(), 112);
}

TEST_F(PageHostAlone, DevicePixelsAreScaledToTheCardsPixels) {
  load_card({450, 60, 1.5});
  host_message(R"({"action":"update_state","mutate":{"canNext":true}})");
  take_requests();
  // A 450 by 60 view at 1.5 is 300 by 40 in card pixels, so next sits at 240 as before. Its
  // middle, 254, becomes device x 381, and y 30 is the middle of 60.
  EXPECT_DOUBLE_EQ(control("next").box.x, 240);
  POINT at{static_cast<LONG>(254 * 1.5), 30};
  ASSERT_TRUE(page->press(Press::down, at, 1));
  ASSERT_TRUE(page->press(Press::up, at, 1));
  EXPECT_EQ(take_requests(), Strings{R"({"action":"play_next"})"});
}

}  // namespace
}  // namespace tamsel_page_tests
