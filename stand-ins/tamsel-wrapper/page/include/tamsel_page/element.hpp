#pragma once
// One element of the page's rendered tree, as the page runtime produces it:
// its style is already computed from the stylesheet and the inline style.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel_page {

struct Element {
  std::string id;  // "0" for the root, parent id + "." + index below it
  std::string tag;
  std::vector<std::string> classes;
  std::map<std::string, std::string> style;
  std::map<std::string, std::string> attributes;
  std::map<std::string, std::string> dataset;
  std::vector<Element> children;

  // The property's value, or the empty text when it is not set.
  std::string_view style_of(const std::string& property) const {
    auto it = style.find(property);
    return it == style.end() ? std::string_view{} : std::string_view{it->second};
  }
  std::string_view attribute(const std::string& name) const {
    auto it = attributes.find(name);
    return it == attributes.end() ? std::string_view{} : std::string_view{it->second};
  }
  bool has_class(std::string_view name) const {
    for (const auto& c : classes) {
      if (c == name) return true;
    }
    return false;
  }
};

}  // namespace tamsel_page
