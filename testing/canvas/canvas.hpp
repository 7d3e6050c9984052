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
  // Writes the bitmap as a BMP file; false when the file cannot be written.
  bool write_bmp(const std::filesystem::path& path) const;

 private:
  const std::uint32_t* pixels() const;

  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace testing_canvas
