#include "gdiplus_text.hpp"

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

// The installed face that GDI's font mapper picks for the name.
std::wstring installed_face(HDC dc, const std::wstring& name) {
  HFONT asked = CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, name.c_str());
  HGDIOBJ previous = SelectObject(dc, asked);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, previous);
  DeleteObject(asked);
  return face;
}

// Anti-aliased glyphs, for measuring and drawing alike (the typographic
// layout, with no padding around the line, is in the string format).
void use_smooth_text(GpGraphics* graphics) {
  gdiplus::GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
}

}  // namespace

GdiplusText::GdiplusText() : measuring_dc_(CreateCompatibleDC(nullptr)) {
  GpGraphics* graphics = nullptr;
  gdiplus::GdipCreateFromHDC(measuring_dc_, &graphics);
  measuring_.reset(graphics);
  if (measuring_) use_smooth_text(measuring_.get());
  gdiplus::GdipStringFormatGetGenericTypographic(&format_);
}

GdiplusText::~GdiplusText() {
  // The graphics before the DC it draws on.
  measuring_.reset();
  DeleteDC(measuring_dc_);
}

GpFontFamily* GdiplusText::family(const std::string& css_family) {
  auto found = families_.find(css_family);
  if (found != families_.end()) return found->second.get();
  GpFontFamily* family = nullptr;
  gdiplus::GdipCreateFontFamilyFromName(installed_face(measuring_dc_, face_name(css_family)).c_str(), nullptr,
                                        &family);
  return families_.emplace(css_family, FontFamilyPtr(family)).first->second.get();
}

GpFont* GdiplusText::font(const TextStyle& style, double scale) {
  std::pair key{style.family, style.size * scale};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second.get();
  GpFont* font = nullptr;
  // CSS's font-size is the em size.
  if (GpFontFamily* face = family(style.family)) {
    gdiplus::GdipCreateFont(face, static_cast<Gdiplus::REAL>(key.second), Gdiplus::FontStyleRegular,
                            Gdiplus::UnitPixel, &font);
  }
  return fonts_.emplace(std::move(key), FontPtr(font)).first->second.get();
}

SizeF GdiplusText::measure(std::string_view text, const TextStyle& style) {
  GpFont* line_font = font(style, 1.0);
  if (!line_font || !measuring_) return {};
  Gdiplus::REAL height = 0;
  gdiplus::GdipGetFontHeight(line_font, measuring_.get(), &height);
  Gdiplus::RectF bounds{};
  if (!text.empty()) {
    std::wstring wide = wisp::widen(text);
    Gdiplus::RectF unbounded{};
    gdiplus::GdipMeasureString(measuring_.get(), wide.c_str(), static_cast<INT>(wide.size()), line_font, &unbounded,
                               format_, &bounds, nullptr, nullptr);
  }
  return {bounds.Width, height};
}

void GdiplusText::draw(GpGraphics* graphics, std::string_view text, const TextStyle& style, double scale,
                       Gdiplus::PointF at, GpBrush* brush) {
  GpFont* line_font = font(style, scale);
  if (!line_font) return;
  use_smooth_text(graphics);
  std::wstring wide = wisp::widen(text);
  // A layout rectangle of no size: the line is neither wrapped nor cut.
  Gdiplus::RectF from{at.X, at.Y, 0, 0};
  gdiplus::GdipDrawString(graphics, wide.c_str(), static_cast<INT>(wide.size()), line_font, &from, format_, brush);
}

}  // namespace tamsel_page
