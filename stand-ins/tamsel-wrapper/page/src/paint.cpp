#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "svg_icon.hpp"
#include "wisp/wide.hpp"

namespace tamsel_page {
namespace {

// The card's colours are the foreground colours "white" and "black".
std::optional<COLORREF> colour(std::string_view name) {
  if (name == "white") return RGB(255, 255, 255);
  if (name == "black") return RGB(0, 0, 0);
  return std::nullopt;
}

RECT device_rect(const RectF& r, double scale) {
  return {static_cast<LONG>(std::lround(r.x * scale)), static_cast<LONG>(std::lround(r.y * scale)),
          static_cast<LONG>(std::lround(r.right() * scale)), static_cast<LONG>(std::lround(r.bottom() * scale))};
}

// Restricts drawing to the clip for as long as it lives.
class ClipScope {
 public:
  ClipScope(HDC dc, const RectF& clip, double scale) : dc_(dc), saved_(SaveDC(dc)) {
    RECT r = device_rect(clip, scale);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  ~ClipScope() { RestoreDC(dc_, saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  HDC dc_;
  int saved_;
};

bool overlaps(const RectF& a, const RectF& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// True when some of the text lies inside its clip, where it can be seen.
bool paint_text(HDC dc, const Placed& p, double scale, GdiText& text) {
  auto color = colour(p.text.color);
  auto content = p.element->attribute("text");
  if (!color || content.empty()) return false;
  std::wstring wide = wisp::widen(content);
  ClipScope clip(dc, p.clip, scale);
  SelectObject(dc, text.font(p.text, scale));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, *color);
  RECT r = device_rect(p.box, scale);
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  return overlaps(p.box, p.clip);
}

// The icon's viewBox fitted into the box whole and centred, as SVG's default
// "xMidYMid meet" does.
void paint_icon(HDC dc, const Placed& p, double scale) {
  auto icon = parse_svg_icon(p.element->attribute("content"));
  if (!icon) return;
  const RectF& vb = icon->view_box;
  double fit = std::min(p.box.width / vb.width, p.box.height / vb.height) * scale;
  double left = p.box.x * scale + (p.box.width * scale - vb.width * fit) / 2;
  double top = p.box.y * scale + (p.box.height * scale - vb.height * fit) / 2;
  auto device = [&](PointF v) {
    return POINT{static_cast<LONG>(std::lround(left + (v.x - vb.x) * fit)),
                 static_cast<LONG>(std::lround(top + (v.y - vb.y) * fit))};
  };

  ClipScope clip(dc, p.clip, scale);
  for (const auto& path : icon->paths) {
    auto color = colour(path.fill);
    if (!color) continue;
    BeginPath(dc);
    for (const auto& step : path.steps) {
      switch (step.kind) {
        case PathStep::Kind::move: {
          POINT to = device(step.points[0]);
          MoveToEx(dc, to.x, to.y, nullptr);
          break;
        }
        case PathStep::Kind::line: {
          POINT to = device(step.points[0]);
          LineTo(dc, to.x, to.y);
          break;
        }
        case PathStep::Kind::cubic: {
          POINT curve[3] = {device(step.points[0]), device(step.points[1]), device(step.points[2])};
          PolyBezierTo(dc, curve, 3);
          break;
        }
        case PathStep::Kind::close:
          CloseFigure(dc);
          break;
      }
    }
    EndPath(dc);
    SetPolyFillMode(dc, path.even_odd ? ALTERNATE : WINDING);
    HBRUSH brush = CreateSolidBrush(*color);
    HGDIOBJ previous = SelectObject(dc, brush);
    FillPath(dc);
    SelectObject(dc, previous);
    DeleteObject(brush);
  }
}

}  // namespace

std::vector<std::string> paint_page(HDC dc, const std::vector<Placed>& placed, double scale, GdiText& text) {
  std::vector<std::string> shown;
  for (const auto& p : placed) {
    if (p.element->tag == "raw-text") {
      if (paint_text(dc, p, scale, text)) shown.emplace_back(p.element->attribute("text"));
    } else if (p.element->tag == "svg") {
      paint_icon(dc, p, scale);
    }
  }
  return shown;
}

}  // namespace tamsel_page
