/*
 * Parses the few CSS numbers, lengths and margin shorthands the layout reads. Every value is
 * trimmed of blanks, and the whole remaining text must parse. Lengths take "px", a percentage of a
 * reference, or a bare zero. The margin shorthand splits on blanks into lengths.
 */
#include "css_values.hpp"

#include <charconv>
#include <vector>

namespace tamsel_page {
namespace {

std::string_view trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// from_chars must consume every character, so "12px" fails here; callers strip the unit first.
std::optional<double> whole_number(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> css_number(std::string_view value) { return whole_number(trim(value)); }

std::optional<double> css_length(std::string_view value, double reference) {
  value = trim(value);
  if (value.ends_with("px")) return whole_number(value.substr(0, value.size() - 2));
  if (value.ends_with("%")) {
    auto percent = whole_number(value.substr(0, value.size() - 1));
    if (percent) return reference * *percent / 100;
    return std::nullopt;
  }
  auto bare = whole_number(value);
  // A unitless length is taken only when it is zero: "0" gives 0, while "12" gives nothing.
  if (bare && *bare == 0) return 0.0;
  return std::nullopt;
}

Edges css_margin(std::string_view value, double reference) {
  std::vector<double> parts;
  value = trim(value);
  while (!value.empty()) {
    auto space = value.find(' ');
    parts.push_back(css_length(value.substr(0, space), reference).value_or(0));
    // Trimming after each blank lets runs of blanks count as one separator, so "1px  2px" gives
    // two parts; a part that does not parse counts as 0.
    value = space == std::string_view::npos ? std::string_view{} : trim(value.substr(space));
  }
  // Spreads the parts over the edges in CSS order: "1px 2px" gives top and bottom 1 and right and
  // left 2. No part, or five or more, gives all zeros.
  switch (parts.size()) {
    case 1: return {parts[0], parts[0], parts[0], parts[0]};
    case 2: return {parts[0], parts[1], parts[0], parts[1]};
    case 3: return {parts[0], parts[1], parts[2], parts[1]};
    case 4: return {parts[0], parts[1], parts[2], parts[3]};
    default: return {};
  }
}

}  // namespace tamsel_page
