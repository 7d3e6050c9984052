#pragma once
// The SVG markup of an icon, read as far as the card's icons need: the root's
// viewBox and each path's outline (M, L, H, V, C and Z, absolute and
// relative), fill colour and fill rule.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tamsel_page/geometry.hpp"

namespace tamsel_page {

struct PathStep {
  enum class Kind { move, line, cubic, close } kind;
  PointF points[3];  // move and line use the first, cubic all three
};

struct SvgPath {
  std::vector<PathStep> steps;
  std::string fill;
  bool even_odd = false;
};

struct SvgIcon {
  RectF view_box;
  std::vector<SvgPath> paths;
};

// Nothing when the markup has no svg root with a viewBox, or a path whose
// outline cannot be read.
std::optional<SvgIcon> parse_svg_icon(std::string_view markup);

// The outline of one path's "d" attribute.
std::optional<std::vector<PathStep>> parse_path_data(std::string_view data);

}  // namespace tamsel_page
