#pragma once
// The least layout the card needs: block stacking, one-line flex rows and
// columns (margins, percentage and pixel sizes, flex-shrink, justify-content
// and align-items), absolute positioning by top and left, and clipping by
// overflow: hidden. Text sizes come from a measuring function.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tamsel_page/element.hpp"
#include "tamsel_page/geometry.hpp"

namespace tamsel_page {

// The inherited text properties in effect at an element.
struct TextStyle {
  std::string family;  // as written in the stylesheet, quotes included
  double size = 16;    // CSS pixels
  std::string color;   // as written, empty when nothing sets it
};

// One element with its border box and the clip its ancestors impose.
struct Placed {
  const Element* element = nullptr;
  RectF box;
  RectF clip;
  TextStyle text;
};

using MeasureText = std::function<SizeF(std::string_view text, const TextStyle& style)>;

// Every element of the tree in document order (so later ones lie on top),
// for a viewport of the given size. The result points into `root`.
std::vector<Placed> lay_out(const Element& root, SizeF viewport, const MeasureText& measure);

// The topmost element whose box and clip hold the point, or null.
const Placed* hit_test(const std::vector<Placed>& placed, PointF point);

}  // namespace tamsel_page
