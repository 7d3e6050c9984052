#pragma once
// Points, sizes and rectangles of the page, in CSS pixels (logical units).

#include <algorithm>

namespace tamsel_page {

struct PointF {
  double x = 0;
  double y = 0;
};

struct SizeF {
  double width = 0;
  double height = 0;
};

struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // Left and top edges inside, right and bottom edges outside.
  bool contains(PointF p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool empty() const { return width <= 0 || height <= 0; }
  RectF intersect(const RectF& other) const {
    double left = std::max(x, other.x), top = std::max(y, other.y);
    double r = std::min(right(), other.right()), b = std::min(bottom(), other.bottom());
    return {left, top, std::max(0.0, r - left), std::max(0.0, b - top)};
  }
};

}  // namespace tamsel_page
