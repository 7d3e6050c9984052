#pragma once
// Reading the few CSS values the layout uses.

#include <optional>
#include <string_view>

namespace tamsel_page {

struct Edges {
  double top = 0;
  double right = 0;
  double bottom = 0;
  double left = 0;
};

// "12px", "50%" of `reference`, or a bare 0; nothing for "auto", an empty
// text or anything else.
std::optional<double> css_length(std::string_view value, double reference);

// A plain number such as "0" or ".5"; nothing when it is not one.
std::optional<double> css_number(std::string_view value);

// The "margin" shorthand with one to four lengths; percentages are of
// `reference` (the containing block's width). Anything else counts as 0.
Edges css_margin(std::string_view value, double reference);

}  // namespace tamsel_page
