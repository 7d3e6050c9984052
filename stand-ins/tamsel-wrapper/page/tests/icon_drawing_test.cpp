// The card's control icons as the page host draws them in the card, held
// against librsvg's drawing of the same markup at the same size (made on the
// build machine by reference_icons.cmake): the same shape within a small
// tolerance, and every hole that librsvg's outline closes closed as well.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/canvas.hpp"
#include "card_page.hpp"
#include "gdiplus.hpp"
#include "win32/hox_host.hpp"

namespace tamsel_page_tests {
namespace {

using namespace tamsel_page;

// How much of each pixel an icon covers, 0 to 255, rows top to bottom.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<int> at;

  int operator()(int x, int y) const { return at[y * width + x]; }
};

constexpr int half = 128;

// The reference drawings by the markup they were drawn from.
std::map<std::string, std::filesystem::path> reference_drawings() {
  std::filesystem::path list = testing_win32::windows_path(REFERENCE_ICONS);
  std::map<std::string, std::filesystem::path> drawings;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    auto tab = line.find('\t');
    if (tab != std::string::npos) drawings[line.substr(tab + 1)] = list.parent_path() / line.substr(0, tab);
  }
  return drawings;
}

// The PNG's alpha, read by GDI+.
std::optional<Coverage> read_reference(const std::filesystem::path& png) {
  GpBitmap* loaded = nullptr;
  if (gdiplus::GdipCreateBitmapFromFile(png.c_str(), &loaded) != Gdiplus::Ok) return std::nullopt;
  BitmapPtr bitmap(loaded);
  UINT width = 0, height = 0;
  gdiplus::GdipGetImageWidth(bitmap.get(), &width);
  gdiplus::GdipGetImageHeight(bitmap.get(), &height);
  Gdiplus::GpRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  Gdiplus::BitmapData data{};
  if (gdiplus::GdipBitmapLockBits(bitmap.get(), &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok) {
    return std::nullopt;
  }
  Coverage coverage{static_cast<int>(width), static_cast<int>(height), {}};
  for (UINT y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride);
    for (UINT x = 0; x < width; ++x) coverage.at.push_back(static_cast<int>(row[x] >> 24));
  }
  gdiplus::GdipBitmapUnlockBits(bitmap.get(), &data);
  return coverage;
}

// White drawn on black: the red channel is the coverage.
Coverage coverage_in(const testing_canvas::Canvas& canvas, RECT area) {
  Coverage coverage{area.right - area.left, area.bottom - area.top, {}};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) coverage.at.push_back(GetRValue(canvas.pixel(x, y)));
  }
  return coverage;
}

// The pixels less than half covered that a 4-connected walk from outside
// the icon through such pixels reaches; those it cannot reach are the holes
// that the icon's outlines close.
std::vector<bool> reached_from_outside(const Coverage& c) {
  std::vector<bool> reached(c.at.size(), false);
  std::vector<int> todo;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    int i = y * c.width + x;
    if (reached[i] || c.at[i] >= half) return;
    reached[i] = true;
    todo.push_back(i);
  };
  for (int x = 0; x < c.width; ++x) visit(x, 0), visit(x, c.height - 1);
  for (int y = 0; y < c.height; ++y) visit(0, y), visit(c.width - 1, y);
  while (!todo.empty()) {
    int i = todo.back();
    todo.pop_back();
    int x = i % c.width, y = i / c.width;
    visit(x - 1, y), visit(x + 1, y), visit(x, y - 1), visit(x, y + 1);
  }
  return reached;
}

// One character a pixel, for the failure messages.
std::string picture(const Coverage& c) {
  std::string out;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) out += " .:+#"[std::min(4, (c(x, y) + 63) / 64)];
    out += '\n';
  }
  return out;
}

struct Icon {
  const char* name;
  const char* control;
  const char* state;  // the card's state change that shows it, or nothing
  bool encloses;      // its outline closes a hole
};

const Icon icons[] = {
    {"previous", "prev", nullptr, false},
    {"play", "play", nullptr, false},
    {"pause", "play", R"({"isPlaying":true})", false},
    {"next", "next", nullptr, false},
    {"heart_outline", "collect", nullptr, true},
    {"filled_heart", "collect", R"({"isCollected":true})", false},
};

void PrintTo(const Icon& icon, std::ostream* out) { *out << icon.name; }

// A pixel whose coverage is off by more than this much counts as wrong, and
// an icon may have this many of those: a renderer's own way of sampling the
// edges moves each pixel's coverage a little.
constexpr int off_by = 40;
constexpr int wrong_pixels = 2;

class IconDrawing : public CardPage, public ::testing::WithParamInterface<Icon> {
 protected:
  GdiplusSession gdiplus;
};

TEST_P(IconDrawing, MatchesLibrsvgsDrawingOfTheSameMarkup) {
  const Icon& icon = GetParam();
  load_card({300, 40, 1.0});
  host_message(R"({"action":"update_height","height":40})");
  if (icon.state) host_message(std::string(R"({"action":"update_state","mutate":)") + icon.state + "}");

  const Element* svg = &control(icon.control).element->children.at(0);
  const Placed* placed = placed_where([svg](const Element& e) { return &e == svg; });
  ASSERT_NE(placed, nullptr);
  std::string markup(svg->attribute("content"));
  auto drawings = reference_drawings();
  ASSERT_TRUE(drawings.count(markup)) << "no reference drawing of " << markup;
  auto reference = read_reference(drawings[markup]);
  ASSERT_TRUE(reference) << drawings[markup];

  // The icon's box on whole pixels, as librsvg draws it.
  const RectF& box = placed->box;
  ASSERT_EQ(box.x, std::floor(box.x));
  ASSERT_EQ(box.y, std::floor(box.y));
  RECT area{static_cast<LONG>(box.x), static_cast<LONG>(box.y), static_cast<LONG>(box.right()),
            static_cast<LONG>(box.bottom())};
  testing_canvas::Canvas canvas(300, 40, RGB(0, 0, 0));
  page->paint(canvas.dc());
  Coverage drawn = coverage_in(canvas, area);
  ASSERT_EQ(drawn.width, reference->width);
  ASSERT_EQ(drawn.height, reference->height);
  std::string both = "drawn:\n" + picture(drawn) + "librsvg:\n" + picture(*reference);

  int wrong = 0;
  for (std::size_t i = 0; i < drawn.at.size(); ++i) wrong += std::abs(drawn.at[i] - reference->at[i]) > off_by;
  EXPECT_LE(wrong, wrong_pixels) << both;

  std::vector<bool> outside = reached_from_outside(*reference), reached = reached_from_outside(drawn);
  int holes = 0, open = 0;
  for (std::size_t i = 0; i < outside.size(); ++i) {
    bool hole = !outside[i] && reference->at[i] < half;
    holes += hole;
    open += hole && reached[i];
  }
  EXPECT_EQ(holes > 0, icon.encloses) << both;
  EXPECT_EQ(open, 0) << "the outline is open\n" << both;
}

INSTANTIATE_TEST_SUITE_P(CardControls, IconDrawing, ::testing::ValuesIn(icons),
                         [](const ::testing::TestParamInfo<Icon>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamsel_page_tests
