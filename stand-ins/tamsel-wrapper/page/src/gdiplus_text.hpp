#pragma once
// The page's text with GDI+: fonts kept per face and size, and lines measured
// and drawn the same way, anti-aliased. A family that is not installed gets
// the face that GDI substitutes for it.

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "gdiplus.hpp"
#include "tamsel_page/geometry.hpp"
#include "tamsel_page/layout.hpp"

namespace tamsel_page {

// Needs GDI+ started (a GdiplusSession) for as long as it lives.
class GdiplusText {
 public:
  GdiplusText();
  ~GdiplusText();
  GdiplusText(const GdiplusText&) = delete;
  GdiplusText& operator=(const GdiplusText&) = delete;

  // The size of one line of text in CSS pixels.
  SizeF measure(std::string_view text, const TextStyle& style);
  // One line with its top-left corner at `at` (device pixels), the style's
  // size taken at `scale` device pixels per CSS pixel.
  void draw(GpGraphics* graphics, std::string_view text, const TextStyle& style, double scale, Gdiplus::PointF at,
            GpBrush* brush);

 private:
  // The font of the style at that many device pixels per CSS pixel; null
  // when no face can be had.
  GpFont* font(const TextStyle& style, double scale);
  GpFontFamily* family(const std::string& css_family);

  HDC measuring_dc_;
  GraphicsPtr measuring_;
  Gdiplus::GpStringFormat* format_ = nullptr;  // GDI+'s own, never deleted
  std::map<std::string, FontFamilyPtr> families_;
  std::map<std::pair<std::string, double>, FontPtr> fonts_;
};

}  // namespace tamsel_page
