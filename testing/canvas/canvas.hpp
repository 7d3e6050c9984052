#pragma once
// A top-down 32-bit bitmap selected into a memory DC: something to draw into
// with GDI and then read pixel by pixel, copy from a window, or save.

#include <cstdint>
#include <filesystem>

#include <windows.h>

namespace testing_canvas {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Copies what `window` shows in its client area's top-left corner.
  void copy_from(HWND window);
  // Pixels of exactly this colour inside the rectangle.
  int count(RECT area, COLORREF colour) const;
  // Pixels nearer to `colour` than to `other` inside the rectangle: where
  // something drawn in `colour` on `other` covers at least half the pixel,
  // anti-aliased edges included.
  int count_nearer(RECT area, COLORREF colour, COLORREF other) const;
  // The colour at a point inside the bitmap.
  COLORREF pixel(int x, int y) const;
  // Writes the bitmap as a BMP file; false when the file cannot be written.
  bool write_bmp(const std::filesystem::path& path) const;

 private:
  const std::uint32_t* pixels() const;
  template <class Test>
  int count_where(RECT area, Test test) const;

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace testing_canvas
