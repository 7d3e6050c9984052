/*
 * Makes GDI fonts for the page's text styles and measures text with them. Each face and
 * device-pixel height gets one font, created on first use and cached until the object is
 * destroyed, which deletes the fonts and the measuring memory DC. Measuring always uses scale 1,
 * so its sizes are in CSS pixels.
 */
#include "gdi_text.hpp"

#include <cmath>

#include "wisp/wide.hpp"

namespace tamsel_page {
namespace {

// The face name without the quotes that the stylesheet writes around it.
std::wstring face_name(std::string_view family) {
  if (family.size() >= 2 && (family.front() == '"' || family.front() == '\'') && family.back() == family.front()) {
    family = family.substr(1, family.size() - 2);
  }
  return wisp::widen(family);
}

}  // namespace

GdiText::GdiText() : measuring_dc_(CreateCompatibleDC(nullptr)) {}

GdiText::~GdiText() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
  DeleteDC(measuring_dc_);
}

HFONT GdiText::font(const TextStyle& style, double scale) {
  // The cache key rounds the device height: a 13px font at scale 1.5 gives 19.5, stored as 20.
  std::pair key{face_name(style.family), static_cast<int>(std::lround(style.size * scale))};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  // A negative height asks for the character height, which is what CSS's
  // font-size is.
  HFONT font = CreateFontW(-key.second, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, key.first.c_str());
  fonts_.emplace(std::move(key), font);
  return font;
}

SizeF GdiText::measure(std::string_view text, const TextStyle& style) {
  std::wstring wide = wisp::widen(text);
  HGDIOBJ previous = SelectObject(measuring_dc_, font(style, 1.0));
  SIZE size{};
  GetTextExtentPoint32W(measuring_dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  // An empty text gives no extent height, so the font's line height is used and an empty line
  // still takes up height.
  if (wide.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(measuring_dc_, &metrics);
    size.cy = metrics.tmHeight;
  }
  // Puts back the DC's original font, so no cached font is left selected when the destructor
  // deletes it.
  SelectObject(measuring_dc_, previous);
  return {static_cast<double>(size.cx), static_cast<double>(size.cy)};
}

}  // namespace tamsel_page
