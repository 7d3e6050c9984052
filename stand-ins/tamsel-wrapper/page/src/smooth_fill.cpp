#include "smooth_fill.hpp"

#include <cstdint>

namespace tamsel_page {
namespace {

// GDI+ is asked for smooth edges, but Wine's GDI+ fills paths with hard
// edges whatever the smoothing mode. So GDI+ fills the path at this many
// samples a device pixel each way, and each device pixel takes the share of
// its samples that the path covers.
constexpr int samples = 16;

BitmapPtr new_bitmap(int width, int height, Gdiplus::PixelFormat format) {
  GpBitmap* bitmap = nullptr;
  gdiplus::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap);
  return BitmapPtr(bitmap);
}

// The path filled in opaque white at `samples` times the resolution of `area`.
BitmapPtr sampled_mask(GpPath* path, RECT area, int width, int height) {
  BitmapPtr mask = new_bitmap(width * samples, height * samples, PixelFormat32bppARGB);
  GpGraphics* graphics = nullptr;
  if (!mask || gdiplus::GdipGetImageGraphicsContext(mask.get(), &graphics) != Gdiplus::Ok) return nullptr;
  GraphicsPtr on_mask(graphics);
  gdiplus::GdipGraphicsClear(graphics, 0);
  gdiplus::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
  gdiplus::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
  // Device pixels to samples: the area's corner at the origin, then scaled.
  gdiplus::GdipScaleWorldTransform(graphics, samples, samples, Gdiplus::MatrixOrderPrepend);
  gdiplus::GdipTranslateWorldTransform(graphics, static_cast<Gdiplus::REAL>(-area.left),
                                       static_cast<Gdiplus::REAL>(-area.top), Gdiplus::MatrixOrderPrepend);
  BrushPtr white = solid_brush(0xFFFFFFFF);
  gdiplus::GdipFillPath(graphics, white.get(), path);
  return mask;
}

// The colour at each device pixel, its alpha scaled by the path's coverage.
BitmapPtr covered(GpBitmap* mask, ARGB colour, int width, int height) {
  BitmapPtr out = new_bitmap(width, height, PixelFormat32bppPARGB);
  if (!out) return nullptr;
  Gdiplus::GpRect mask_rect{0, 0, width * samples, height * samples}, out_rect{0, 0, width, height};
  Gdiplus::BitmapData in{}, to{};
  if (gdiplus::GdipBitmapLockBits(mask, &mask_rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &in) !=
      Gdiplus::Ok) {
    return nullptr;
  }
  if (gdiplus::GdipBitmapLockBits(out.get(), &out_rect, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) !=
      Gdiplus::Ok) {
    gdiplus::GdipBitmapUnlockBits(mask, &in);
    return nullptr;
  }
  auto channel = [colour](int shift) { return (colour >> shift) & 0xFF; };
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to.Scan0) + y * to.Stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t alpha_sum = 0;
      for (int sy = 0; sy < samples; ++sy) {
        auto* sample = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(in.Scan0) +
                                                              (y * samples + sy) * in.Stride) +
                       x * samples;
        for (int sx = 0; sx < samples; ++sx) alpha_sum += sample[sx] >> 24;
      }
      double alpha = channel(24) * (alpha_sum / (samples * samples * 255.0));
      // Premultiplied: the colour's channels scaled by that alpha.
      auto part = [&](int shift) { return static_cast<std::uint32_t>(channel(shift) * alpha / 255.0 + 0.5) << shift; };
      row[x] = (static_cast<std::uint32_t>(alpha + 0.5) << 24) | part(16) | part(8) | part(0);
    }
  }
  gdiplus::GdipBitmapUnlockBits(out.get(), &to);
  gdiplus::GdipBitmapUnlockBits(mask, &in);
  return out;
}

}  // namespace

void fill_smooth(GpGraphics* graphics, GpPath* path, ARGB colour, RECT area) {
  int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  BitmapPtr mask = sampled_mask(path, area, width, height);
  BitmapPtr image = mask ? covered(mask.get(), colour, width, height) : nullptr;
  if (!image) return;
  // Pixel for pixel onto the device.
  gdiplus::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
  gdiplus::GdipDrawImageRectI(graphics, image.get(), area.left, area.top, width, height);
}

}  // namespace tamsel_page
