// The card drawn with GDI+ into a bitmap: the current line and the four
// controls in the foreground colour, nothing else. Edges are anti-aliased, so
// a pixel counts as drawn when it is nearer the ink than the background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas/canvas.hpp"
#include "card_page.hpp"

namespace tamsel_page_tests {
namespace {

using namespace tamsel_page;

using testing_canvas::Canvas;

// Rounds outward, with floor for left and top and ceil for right and bottom, so every pixel the
// box touches at all is inside: x 4.5 to 176.2 becomes 4 to 177.
RECT device(const RectF& r, double scale = 1.0) {
  return {static_cast<LONG>(std::floor(r.x * scale)), static_cast<LONG>(std::floor(r.y * scale)),
          static_cast<LONG>(std::ceil(r.right() * scale)), static_cast<LONG>(std::ceil(r.bottom() * scale))};
}

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

class PagePaint : public CardPage {
 protected:
  void SetUp() override {
    CardPage::SetUp();
    load_card({300, 40, 1.0});
    host_message(R"({"action":"update_height","height":40})");
    // The title is the single letter "i" and the first line is a run of wide letters, so the two
    // differ greatly in how much ink they use.
    host_message(R"({"action":"update_track","trackId":1,"title":"i","artist":""})");
    host_message(R"({"action":"update_lyric","trackId":1,"lyric":"[00:01]WWWWWWWWWWWW\n[00:09]end"})");
  }

  RECT lyric_area() {
    const Placed* lyrics = placed_where([](const Element& e) { return e.has_class("lyrics-container"); });
    return lyrics ? device(lyrics->box) : RECT{};
  }

  // Paints a fresh canvas each time and counts the lyric pixels nearer the ink than the
  // background.
  int lit_in_lyrics(COLORREF background, COLORREF ink) {
    Canvas canvas(300, 40, background);
    page->paint(canvas.dc());
    return canvas.count_nearer(lyric_area(), ink, background);
  }
};

TEST_F(PagePaint, TheCurrentLineAndTheFourControlsAreDrawnInWhite) {
  Canvas canvas(300, 40, black);
  page->paint(canvas.dc());
  EXPECT_GT(canvas.count_nearer(lyric_area(), white, black), 0);
  for (const char* tag : {"prev", "play", "next", "collect"}) {
    EXPECT_GT(canvas.count_nearer(device(control(tag).box), white, black), 10) << tag;
  }
  // Right of the controls there is nothing to draw, not even an edge.
  EXPECT_EQ(canvas.count({296, 0, 300, 40}, black), 4 * 40);
}

TEST_F(PagePaint, OnlyTheCurrentLineIsDrawn) {
  int title = lit_in_lyrics(black, white);
  host_message(R"({"action":"update_progress","trackId":1,"progress":1500})");
  int long_line = lit_in_lyrics(black, white);
  EXPECT_GT(title, 0);
  // The twelve W's must light more than five times as many pixels as the title.
  EXPECT_GT(long_line, 5 * title);
  host_message(R"({"action":"update_progress","trackId":1,"progress":500})");
  // At 500 the track is before its first line, so the title returns and lights exactly as many
  // pixels as before.
  EXPECT_EQ(lit_in_lyrics(black, white), title);
}

TEST_F(PagePaint, PaintingTellsWhichLineCanBeSeen) {
  Canvas canvas(300, 40, black);
  // paint returns the texts of the lines it could show: the title before any progress, then the
  // long line at 1500.
  EXPECT_EQ(page->paint(canvas.dc()), std::vector<std::string>{"i"});
  host_message(R"({"action":"update_progress","trackId":1,"progress":1500})");
  EXPECT_EQ(page->paint(canvas.dc()), std::vector<std::string>{"WWWWWWWWWWWW"});
}

TEST_F(PagePaint, TheDarkThemeDrawsInBlack) {
  host_message(R"({"action":"update_theme","theme":"dark"})");
  Canvas canvas(300, 40, white);
  page->paint(canvas.dc());
  EXPECT_GT(canvas.count_nearer(device(control("play").box), black, white), 10);
  EXPECT_GT(canvas.count_nearer(lyric_area(), black, white), 0);
}

TEST_F(PagePaint, TheIconsScaleWithTheView) {
  // The same card is painted large first and then small, each at its own viewport, and the prev
  // box is measured at each scale.
  page->set_viewport({450, 60, 1.5});
  Canvas canvas(450, 60, black);
  page->paint(canvas.dc());
  Canvas small(300, 40, black);
  page->set_viewport({300, 40, 1.0});
  page->paint(small.dc());
  int large_pixels = canvas.count_nearer(device(control("prev").box, 1.5), white, black);
  int small_pixels = small.count_nearer(device(control("prev").box), white, black);
  // Scale 1.5 gives 2.25 times the area, and the bound is 1.75 times the small count, so 100 small
  // pixels need more than 175 large ones.
  EXPECT_GT(large_pixels, 2 * small_pixels - small_pixels / 4);  // about 2.25 times
}

}  // namespace
}  // namespace tamsel_page_tests
