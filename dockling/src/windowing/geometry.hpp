#pragma once
// Sizes and positions in physical pixels and in logical units (pixels at 96 DPI).

#include <cmath>
#include <cstdint>

namespace dockling::windowing {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct LogicalSize {
  double width = 0;
  double height = 0;

  // Rounded to the nearest pixel; negative or not-a-number sizes give 0.
  PhysicalSize to_physical(double scale_factor) const {
    return {to_pixels(width * scale_factor), to_pixels(height * scale_factor)};
  }

 private:
  static std::uint32_t to_pixels(double v) {
    if (!(v > 0)) return 0;
    return static_cast<std::uint32_t>(std::lround(v));
  }
};

}  // namespace dockling::windowing
