#pragma once
// Fonts for the page's text, made with GDI and kept per family and size, and
// the measuring of text that the layout asks for.

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <windows.h>

#include "tamsel_page/geometry.hpp"
#include "tamsel_page/layout.hpp"

namespace tamsel_page {

class GdiText {
 public:
  GdiText();
  ~GdiText();
  GdiText(const GdiText&) = delete;
  GdiText& operator=(const GdiText&) = delete;

  // The font of the style at `scale` device pixels per CSS pixel.
  HFONT font(const TextStyle& style, double scale);
  // The size of one line of text in CSS pixels.
  SizeF measure(std::string_view text, const TextStyle& style);

 private:
  HDC measuring_dc_;
  std::map<std::pair<std::wstring, int>, HFONT> fonts_;
};

}  // namespace tamsel_page
