// Reading icon markup and path outlines.
#include <gtest/gtest.h>

#include <iterator>

#include "svg_icon.hpp"

namespace tamsel_page {
namespace {

using Kind = PathStep::Kind;

TEST(SvgPath, CommandsAbsoluteRelativeAndImplicit) {
  // The first subpath is a rectangle from (192,176): h112 goes to x 304, v672 to y 848, and H192
  // back to x 192. Later, c from (5,6) ends at (8,9), and V.5 keeps x at 8.
  auto steps = parse_path_data("M192 176h112v672H192zM10,20 30 40l5-5C1 2 3 4 5 6c1 1 2 2 3 3V.5");
  ASSERT_TRUE(steps);
  struct Want {
    Kind kind;
    PointF last;
  } want[] = {
      {Kind::move, {192, 176}}, {Kind::line, {304, 176}}, {Kind::line, {304, 848}}, {Kind::line, {192, 848}},
      {Kind::close, {}},        {Kind::move, {10, 20}},   {Kind::line, {30, 40}},   {Kind::line, {35, 35}},
      {Kind::cubic, {5, 6}},    {Kind::cubic, {8, 9}},    {Kind::line, {8, 0.5}},
  };
  ASSERT_EQ(steps->size(), std::size(want));
  for (std::size_t i = 0; i < steps->size(); ++i) {
    const auto& step = (*steps)[i];
    EXPECT_EQ(step.kind, want[i].kind) << i;
    if (step.kind == Kind::close) continue;
    // Cubic steps are compared by their end point, the third one; moves and lines by their only
    // point.
    const PointF& last = step.points[step.kind == Kind::cubic ? 2 : 0];
    EXPECT_DOUBLE_EQ(last.x, want[i].last.x) << i;
    EXPECT_DOUBLE_EQ(last.y, want[i].last.y) << i;
  }
}

TEST(SvgPath, OutlinesThatCannotBeRead) {
  // In order: no leading move, a lone coordinate, an unknown Q, numbers after z, and a cubic one
  // number short.
  for (const char* data : {"L1 2", "M1", "M1 2 Q3 4 5 6", "M1 2z3 4", "M1 2C1 2 3"}) {
    EXPECT_FALSE(parse_path_data(data)) << data;
  }
}

TEST(SvgIcon, ViewBoxFillAndRule) {
  auto icon = parse_svg_icon(
      "<svg width='16px' height='16px' viewBox='0 0 60 54' xmlns='http://www.w3.org/2000/svg'>"
      "<path fill='white' fill-rule='evenodd' d='M0 0L1 1z'/><path d=\"M2 2L3 3z\" fill=\"black\"/></svg>");
  ASSERT_TRUE(icon);
  EXPECT_DOUBLE_EQ(icon->view_box.width, 60);
  EXPECT_DOUBLE_EQ(icon->view_box.height, 54);
  ASSERT_EQ(icon->paths.size(), 2u);
  EXPECT_EQ(icon->paths[0].fill, "white");
  EXPECT_TRUE(icon->paths[0].even_odd);
  EXPECT_EQ(icon->paths[1].fill, "black");
  EXPECT_FALSE(icon->paths[1].even_odd);
  // Without a viewBox the markup is refused, even though its path can be read.
  EXPECT_FALSE(parse_svg_icon("<svg width='1'><path d='M0 0z'/></svg>"));
}

}  // namespace
}  // namespace tamsel_page
