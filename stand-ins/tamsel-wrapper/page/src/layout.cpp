/*
 * Lays out the element tree into boxes in CSS pixels. Layout::place walks down from the root and
 * gives each element a box from its parent: block stacking, or a single line of flex items.
 * Absolutely positioned children are placed against the parent's box instead. content_size works
 * out natural sizes recursively and calls the MeasureText for "raw-text" elements. Entries are
 * pushed in pre-order, so a parent always comes before its descendants, and hit_test relies on
 * that order by searching from the back.
 */
#include "tamsel_page/layout.hpp"

#include <algorithm>

#include "css_values.hpp"

namespace tamsel_page {
namespace {

bool is_absolute(const Element& e) { return e.style_of("position") == "absolute"; }

// Starts from the parent's style so unset properties inherit; the font size is resolved with the
// parent's size as css_length's reference length.
TextStyle inherit(const Element& e, const TextStyle& parent) {
  TextStyle own = parent;
  if (auto family = e.style_of("font-family"); !family.empty()) own.family = family;
  if (auto size = css_length(e.style_of("font-size"), parent.size)) own.size = *size;
  if (auto color = e.style_of("color"); !color.empty()) own.color = color;
  return own;
}

// Pixel sizes only: a percentage needs the containing block, which an
// element's own content size does not know.
std::optional<double> fixed_length(std::string_view value) {
  if (value.ends_with("%")) return std::nullopt;
  return css_length(value, 0);
}

class Layout {
 public:
  explicit Layout(const MeasureText& measure) : measure_(measure) {}

  // The root gets the whole viewport as both its box and its clip. placed_ is moved out, so each
  // Layout serves a single run.
  std::vector<Placed> run(const Element& root, SizeF viewport) {
    RectF whole{0, 0, viewport.width, viewport.height};
    place(root, whole, whole, TextStyle{});
    return std::move(placed_);
  }

 private:
  // The size an element takes when nothing stretches or shrinks it.
  SizeF content_size(const Element& e, const TextStyle& parent) {
    // Flex defaults to a row unless flex-direction is "column". Margins use 0 as their reference
    // length here. Example: a row with children 30 and 50 wide, each with a 5px left margin, is 90
    // wide and as tall as its tallest child.
    TextStyle text = inherit(e, parent);
    SizeF size;
    if (e.tag == "raw-text") {
      size = measure_(e.attribute("text"), text);
    } else {
      bool row = e.style_of("display") == "flex" && e.style_of("flex-direction") != "column";
      for (const auto& child : e.children) {
        if (is_absolute(child)) continue;
        SizeF inner = content_size(child, text);
        Edges m = css_margin(child.style_of("margin"), 0);
        double w = inner.width + m.left + m.right, h = inner.height + m.top + m.bottom;
        if (row) {
          size.width += w;
          size.height = std::max(size.height, h);
        } else {
          size.width = std::max(size.width, w);
          size.height += h;
        }
      }
    }
    // An explicit pixel width or height replaces the measured one, even for text.
    if (auto w = fixed_length(e.style_of("width"))) size.width = *w;
    if (auto h = fixed_length(e.style_of("height"))) size.height = *h;
    return size;
  }

  void place(const Element& e, RectF box, RectF clip, const TextStyle& parent) {
    TextStyle text = inherit(e, parent);
    // The element is recorded before its children, which keeps the parent-first order that
    // hit_test depends on.
    placed_.push_back(Placed{&e, box, clip, text});
    // overflow hidden narrows the clip only for the children; the element itself keeps its
    // parent's clip.
    RectF inner_clip = e.style_of("overflow") == "hidden" ? clip.intersect(box) : clip;
    std::vector<RectF> boxes = e.style_of("display") == "flex" ? flex(e, box, text) : block(e, box, text);
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      const Element& child = e.children[i];
      place(child, is_absolute(child) ? absolute(child, box, text) : boxes[i], inner_clip, text);
    }
  }

  // Lengths resolve against the container, and left and top default to 0. Example: a container at
  // x 10 with left "20px" puts the box at x 30.
  RectF absolute(const Element& e, RectF container, const TextStyle& parent) {
    SizeF size = content_size(e, parent);
    double w = css_length(e.style_of("width"), container.width).value_or(size.width);
    double h = css_length(e.style_of("height"), container.height).value_or(size.height);
    double left = css_length(e.style_of("left"), container.width).value_or(0);
    double top = css_length(e.style_of("top"), container.height).value_or(0);
    return {container.x + left, container.y + top, w, h};
  }

  // Children stacked from the top, each as wide as the container.
  std::vector<RectF> block(const Element& e, RectF content, const TextStyle& text) {
    std::vector<RectF> boxes(e.children.size());
    double y = content.y;
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      const Element& child = e.children[i];
      if (is_absolute(child)) continue;
      Edges m = css_margin(child.style_of("margin"), content.width);
      double w = css_length(child.style_of("width"), content.width)
                     .value_or(std::max(0.0, content.width - m.left - m.right));
      double h = css_length(child.style_of("height"), content.height)
                     .value_or(content_size(child, text).height);
      boxes[i] = {content.x + m.left, y + m.top, w, h};
      y += m.top + h + m.bottom;
    }
    return boxes;
  }

  // One line of items along the main axis, without wrapping or growing.
  std::vector<RectF> flex(const Element& e, RectF content, const TextStyle& text) {
    // Only the values "center" and "flex-end" move items. Any other justify-content starts at 0,
    // and any other align-items aligns to the start.
    bool row = e.style_of("flex-direction") != "column";
    double main_size = row ? content.width : content.height;
    double cross_size = row ? content.height : content.width;
    auto align = e.style_of("align-items");
    auto justify = e.style_of("justify-content");

    struct Item {
      std::size_t index;
      Edges margin;
      double main;
      double cross;
      double shrink;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < e.children.size(); ++i) {
      const Element& child = e.children[i];
      if (is_absolute(child)) continue;
      Edges m = css_margin(child.style_of("margin"), content.width);
      auto main_given = css_length(child.style_of(row ? "width" : "height"), main_size);
      auto cross_given = css_length(child.style_of(row ? "height" : "width"), cross_size);
      // The natural size is measured only when the main or the cross size is not given.
      SizeF natural = main_given && cross_given ? SizeF{} : content_size(child, text);
      double margin_cross = row ? m.top + m.bottom : m.left + m.right;
      // When align-items is empty or "stretch", an item without a cross size fills the cross axis
      // minus its margins.
      double cross = cross_given ? *cross_given
                     : align.empty() || align == "stretch" ? std::max(0.0, cross_size - margin_cross)
                     : row                                 ? natural.height
                                                           : natural.width;
      double main = main_given.value_or(row ? natural.width : natural.height);
      double shrink = css_number(child.style_of("flex-shrink")).value_or(1);
      items.push_back({i, m, main, cross, shrink});
    }

    auto free_space = [&] {
      double used = 0;
      for (const auto& item : items) {
        used += item.main + (row ? item.margin.left + item.margin.right : item.margin.top + item.margin.bottom);
      }
      return main_size - used;
    };
    double free = free_space();
    // Overflow shrinks each item in proportion to shrink × main. Example: on a main axis of 100,
    // items of 80 and 40 with shrink 1 give free −20 and weight 120. The items become 66.67 and
    // 33.33.
    if (free < 0) {
      double weight = 0;
      for (const auto& item : items) weight += item.shrink * item.main;
      if (weight > 0) {
        double excess = -free;
        // The clamp at 0 can leave the line still overflowing, so free is measured again
        // afterwards.
        for (auto& item : items) item.main = std::max(0.0, item.main - excess * item.shrink * item.main / weight);
        free = free_space();
      }
    }

    // free can be negative here, so "center" and "flex-end" then push items past the start edge.
    double position = justify == "center" ? free / 2 : justify == "flex-end" ? free : 0;
    std::vector<RectF> boxes(e.children.size());
    for (const auto& item : items) {
      const Edges& m = item.margin;
      double main_at = position + (row ? m.left : m.top);
      position = main_at + item.main + (row ? m.right : m.bottom);
      // cross_free is negative when an item is larger than the cross axis. With "center", it then
      // overhangs equally on both sides.
      double cross_free = cross_size - item.cross - (row ? m.top + m.bottom : m.left + m.right);
      double cross_at = (row ? m.top : m.left) + (align == "center"     ? cross_free / 2
                                                  : align == "flex-end" ? cross_free
                                                                        : 0);
      boxes[item.index] = row ? RectF{content.x + main_at, content.y + cross_at, item.main, item.cross}
                              : RectF{content.x + cross_at, content.y + main_at, item.cross, item.main};
    }
    return boxes;
  }

  // Held by reference; lay_out's temporary Layout never outlives the caller's function.
  const MeasureText& measure_;
  std::vector<Placed> placed_;
};

}  // namespace

std::vector<Placed> lay_out(const Element& root, SizeF viewport, const MeasureText& measure) {
  return Layout(measure).run(root, viewport);
}

// The last entry that contains the point in both its box and its clip wins, which is the deepest
// or latest element. The pointer stays valid only while the vector is unchanged.
const Placed* hit_test(const std::vector<Placed>& placed, PointF point) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->box.contains(point) && it->clip.contains(point)) return &*it;
  }
  return nullptr;
}

}  // namespace tamsel_page
