/*
 * Reads icon markup into an SvgIcon. parse_svg_icon finds the first "<svg" tag and takes four
 * numbers from its viewBox, then scans each "<path" after it and passes its "d" attribute to
 * parse_path_data. Both parsers read numbers through Numbers, a cursor over a string_view that
 * skips spaces and commas between values. parse_path_data keeps the current point, the subpath's
 * start and the last command letter, so bare numbers repeat that command and relative commands add
 * to the point reached so far. Any part that cannot be read makes the whole result empty rather
 * than partial.
 */
#include "svg_icon.hpp"

#include <cctype>
#include <charconv>

namespace tamsel_page {
namespace {

// The text of the start tag that begins at `from` ("<name ...>").
std::string_view tag_at(std::string_view markup, std::size_t from) {
  auto end = markup.find('>', from);
  return markup.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

// An attribute's value, quoted with ' or ".
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // Each occurrence of the name is tried in turn, and it counts only when whitespace comes before
  // it and '=' comes right after. So searching "d" in "<path fill-rule='evenodd' d='M0 0'/>" skips
  // the d's inside "evenodd" and takes the one after the space.
  for (auto at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    bool starts = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    auto after = at + name.size();
    if (!starts || after + 1 >= tag.size() || tag[after] != '=') continue;
    char quote = tag[after + 1];
    // An unquoted value ends the search with nothing, and later occurrences are not tried.
    if (quote != '\'' && quote != '"') return std::nullopt;
    auto close = tag.find(quote, after + 2);
    if (close == std::string_view::npos) return std::nullopt;
    return tag.substr(after + 2, close - after - 2);
  }
  return std::nullopt;
}

class Numbers {
 public:
  explicit Numbers(std::string_view text) : text_(text) {}

  void skip_separators() {
    while (at_ < text_.size() && (std::isspace(static_cast<unsigned char>(text_[at_])) || text_[at_] == ',')) ++at_;
  }
  bool done() {
    skip_separators();
    return at_ >= text_.size();
  }
  // True when the next token could start a number: a '-', a '.' or a digit; anything else is read
  // as a command letter. So "l5-5" reads l, then 5, then -5, because from_chars stops at the
  // minus.
  bool number_next() {
    skip_separators();
    if (at_ >= text_.size()) return false;
    char c = text_[at_];
    return c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
  }
  char letter() { return text_[at_++]; }
  std::optional<double> number() {
    skip_separators();
    double value = 0;
    auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + text_.size(), value);
    if (error != std::errc{}) return std::nullopt;
    at_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<PathStep>> parse_path_data(std::string_view data) {
  std::vector<PathStep> steps;
  Numbers in(data);
  PointF current, start;
  char command = 0;
  while (!in.done()) {
    if (!in.number_next()) {
      command = in.letter();
      if (steps.empty() && command != 'M' && command != 'm') return std::nullopt;  // starts with a move
    } else if (command == 0 || command == 'Z' || command == 'z') {
      return std::nullopt;  // numbers without a command
    }
    bool relative = std::islower(static_cast<unsigned char>(command));
    // Relative points add to the point that was current before this segment, so all three points
    // of a "c" share one origin.
    PointF origin = relative ? current : PointF{};
    auto point = [&]() -> std::optional<PointF> {
      auto x = in.number();
      auto y = x ? in.number() : std::nullopt;
      if (!y) return std::nullopt;
      return PointF{origin.x + *x, origin.y + *y};
    };
    switch (command) {
      case 'M':
      case 'm': {
        auto p = point();
        if (!p) return std::nullopt;
        steps.push_back({PathStep::Kind::move, {*p}});
        current = start = *p;
        // After "M10,20 30 40" the pair 30 40 becomes a line to (30,40); for "m" the implicit
        // lines stay relative.
        command = relative ? 'l' : 'L';  // further pairs are lines
        break;
      }
      case 'L':
      case 'l': {
        auto p = point();
        if (!p) return std::nullopt;
        steps.push_back({PathStep::Kind::line, {*p}});
        current = *p;
        break;
      }
      case 'H':
      case 'h': {
        auto x = in.number();
        if (!x) return std::nullopt;
        current.x = origin.x + *x;
        steps.push_back({PathStep::Kind::line, {current}});
        break;
      }
      case 'V':
      case 'v': {
        auto y = in.number();
        if (!y) return std::nullopt;
        current.y = origin.y + *y;
        steps.push_back({PathStep::Kind::line, {current}});
        break;
      }
      case 'C':
      case 'c': {
        auto a = point();
        auto b = a ? point() : std::nullopt;
        auto c = b ? point() : std::nullopt;
        if (!c) return std::nullopt;
        steps.push_back({PathStep::Kind::cubic, {*a, *b, *c}});
        current = *c;
        break;
      }
      case 'Z':
      case 'z':
        steps.push_back({PathStep::Kind::close, {}});
        // Closing puts the current point back at the subpath's start, which is the origin for any
        // relative command that follows.
        current = start;
        break;
      default:
        return std::nullopt;
    }
  }
  return steps;
}

std::optional<SvgIcon> parse_svg_icon(std::string_view markup) {
  auto root = markup.find("<svg");
  if (root == std::string_view::npos) return std::nullopt;
  auto view_box = attribute(tag_at(markup, root), "viewBox");
  if (!view_box) return std::nullopt;
  Numbers box(*view_box);
  auto x = box.number(), y = x ? box.number() : std::nullopt;
  auto w = y ? box.number() : std::nullopt, h = w ? box.number() : std::nullopt;
  // All four viewBox numbers are needed, and a zero or negative width or height is refused.
  if (!h || *w <= 0 || *h <= 0) return std::nullopt;

  SvgIcon icon{{*x, *y, *w, *h}, {}};
  for (auto at = markup.find("<path", root); at != std::string_view::npos; at = markup.find("<path", at + 1)) {
    auto tag = tag_at(markup, at);
    // A path with no "d" reads as an empty outline, not a failure. A missing fill becomes the
    // empty string, and any fill-rule other than "evenodd" means nonzero.
    auto steps = parse_path_data(attribute(tag, "d").value_or(""));
    if (!steps) return std::nullopt;
    icon.paths.push_back({std::move(*steps), std::string(attribute(tag, "fill").value_or("")),
                          attribute(tag, "fill-rule").value_or("") == "evenodd"});
  }
  return icon;
}

}  // namespace tamsel_page
