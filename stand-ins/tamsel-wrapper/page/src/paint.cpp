#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "smooth_fill.hpp"
#include "svg_icon.hpp"

namespace tamsel_page {
namespace {

// The card's colours are the foreground colours "white" and "black".
std::optional<ARGB> colour(std::string_view name) {
  if (name == "white") return 0xFFFFFFFF;
  if (name == "black") return 0xFF000000;
  return std::nullopt;
}

RECT device_rect(const RectF& r, double scale) {
  return {static_cast<LONG>(std::lround(r.x * scale)), static_cast<LONG>(std::lround(r.y * scale)),
          static_cast<LONG>(std::lround(r.right() * scale)), static_cast<LONG>(std::lround(r.bottom() * scale))};
}

// The whole device pixels that a box touches.
RECT covering_rect(const RectF& r, double scale) {
  return {static_cast<LONG>(std::floor(r.x * scale)), static_cast<LONG>(std::floor(r.y * scale)),
          static_cast<LONG>(std::ceil(r.right() * scale)), static_cast<LONG>(std::ceil(r.bottom() * scale))};
}

// Restricts drawing to the clip for as long as it lives.
class ClipScope {
 public:
  ClipScope(GpGraphics* graphics, const RectF& clip, double scale) : graphics_(graphics) {
    RECT r = device_rect(clip, scale);
    gdiplus::GdipSetClipRectI(graphics, r.left, r.top, r.right - r.left, r.bottom - r.top, Gdiplus::CombineModeReplace);
  }
  ~ClipScope() { gdiplus::GdipResetClip(graphics_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  GpGraphics* graphics_;
};

bool overlaps(const RectF& a, const RectF& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// True when some of the text lies inside its clip, where it can be seen.
bool paint_text(GpGraphics* graphics, const Placed& p, double scale, GdiplusText& text) {
  auto color = colour(p.text.color);
  auto content = p.element->attribute("text");
  if (!color || content.empty()) return false;
  ClipScope clip(graphics, p.clip, scale);
  BrushPtr brush = solid_brush(*color);
  Gdiplus::PointF at{static_cast<Gdiplus::REAL>(p.box.x * scale), static_cast<Gdiplus::REAL>(p.box.y * scale)};
  text.draw(graphics, content, p.text, scale, at, brush.get());
  return overlaps(p.box, p.clip);
}

// The outline in device pixels, with the icon's fill rule.
PathPtr device_path(const SvgPath& path, const std::function<Gdiplus::PointF(PointF)>& device) {
  GpPath* made = nullptr;
  gdiplus::GdipCreatePath(path.even_odd ? Gdiplus::FillModeAlternate : Gdiplus::FillModeWinding, &made);
  PathPtr out(made);
  if (!out) return nullptr;
  Gdiplus::PointF current{};
  for (const auto& step : path.steps) {
    switch (step.kind) {
      case PathStep::Kind::move:
        gdiplus::GdipStartPathFigure(made);
        current = device(step.points[0]);
        break;
      case PathStep::Kind::line: {
        Gdiplus::PointF to = device(step.points[0]);
        gdiplus::GdipAddPathLine(made, current.X, current.Y, to.X, to.Y);
        current = to;
        break;
      }
      case PathStep::Kind::cubic: {
        Gdiplus::PointF a = device(step.points[0]), b = device(step.points[1]), to = device(step.points[2]);
        gdiplus::GdipAddPathBezier(made, current.X, current.Y, a.X, a.Y, b.X, b.Y, to.X, to.Y);
        current = to;
        break;
      }
      case PathStep::Kind::close:
        gdiplus::GdipClosePathFigure(made);
        break;
    }
  }
  return out;
}

// The icon's viewBox fitted into the box whole and centred, as SVG's default
// "xMidYMid meet" does; nothing of it outside the box, as SVG's viewport clips.
void paint_icon(GpGraphics* graphics, const Placed& p, double scale) {
  auto icon = parse_svg_icon(p.element->attribute("content"));
  if (!icon) return;
  const RectF& vb = icon->view_box;
  double fit = std::min(p.box.width / vb.width, p.box.height / vb.height) * scale;
  double left = p.box.x * scale + (p.box.width * scale - vb.width * fit) / 2;
  double top = p.box.y * scale + (p.box.height * scale - vb.height * fit) / 2;
  auto device = [&](PointF v) {
    return Gdiplus::PointF{static_cast<Gdiplus::REAL>(left + (v.x - vb.x) * fit),
                           static_cast<Gdiplus::REAL>(top + (v.y - vb.y) * fit)};
  };

  ClipScope clip(graphics, p.clip, scale);
  for (const auto& path : icon->paths) {
    auto color = colour(path.fill);
    PathPtr outline = color ? device_path(path, device) : nullptr;
    if (outline) fill_smooth(graphics, outline.get(), *color, covering_rect(p.box, scale));
  }
}

}  // namespace

std::vector<std::string> paint_page(HDC dc, const std::vector<Placed>& placed, double scale, GdiplusText& text) {
  GpGraphics* made = nullptr;
  if (gdiplus::GdipCreateFromHDC(dc, &made) != Gdiplus::Ok) return {};
  GraphicsPtr graphics(made);
  gdiplus::GdipSetSmoothingMode(made, Gdiplus::SmoothingModeAntiAlias);
  // Pixel (x, y) is the square from (x, y) to (x + 1, y + 1), as in SVG.
  gdiplus::GdipSetPixelOffsetMode(made, Gdiplus::PixelOffsetModeHalf);
  std::vector<std::string> shown;
  for (const auto& p : placed) {
    if (p.element->tag == "raw-text") {
      if (paint_text(made, p, scale, text)) shown.emplace_back(p.element->attribute("text"));
    } else if (p.element->tag == "svg") {
      paint_icon(made, p, scale);
    }
  }
  return shown;
}

}  // namespace tamsel_page
