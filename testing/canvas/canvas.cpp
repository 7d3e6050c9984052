/*
 * Wraps a top-down 32-bit DIB section selected into a memory DC, so that GDI drawing and BitBlt
 * copies land in memory that this code can read directly. Every read goes through pixels(), which
 * flushes GDI's batch first, and converts the DIB's 0x00RRGGBB layout to COLORREF before
 * comparing. The destructor selects the DC's original bitmap back in before deleting the DIB, then
 * deletes the DC.
 */
#include "canvas/canvas.hpp"

#include <algorithm>
#include <cstdlib>

namespace testing_canvas {
namespace {

BITMAPINFOHEADER header(int width, int height) {
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;  // top-down: row 0 is the top
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  return info;
}

// The DIB holds 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
COLORREF colour_of(std::uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

}  // namespace

Canvas::Canvas(int width, int height, COLORREF background) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader = header(width, height);
  dc_ = CreateCompatibleDC(nullptr);
  // bits_ receives the DIB's memory, valid for as long as bitmap_ exists.
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  previous_ = SelectObject(dc_, bitmap_);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  // A bitmap cannot be deleted while selected into a DC, so the original one goes back first.
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void Canvas::copy_from(HWND window) {
  HDC source = GetDC(window);
  // Copies width_ by height_ pixels starting at the window DC's origin.
  BitBlt(dc_, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
}

const std::uint32_t* Canvas::pixels() const {
  // GDI may batch drawing calls; flushing makes earlier drawing visible in bits_ before it is
  // read.
  GdiFlush();
  return static_cast<const std::uint32_t*>(bits_);
}

template <class Test>
int Canvas::count_where(RECT area, Test test) const {
  const std::uint32_t* bits = pixels();
  int n = 0;
  // The area is clipped to the bitmap with right and bottom exclusive: {-5, 0, 10, 2} on a 4-wide
  // canvas covers x 0 to 3 and y 0 to 1, 8 pixels.
  for (long y = std::max(0L, area.top); y < std::min<long>(height_, area.bottom); ++y) {
    for (long x = std::max(0L, area.left); x < std::min<long>(width_, area.right); ++x) {
      // Rows are exactly width_ pixels apart, since 32-bit rows need no padding.
      n += test(colour_of(bits[y * width_ + x]));
    }
  }
  return n;
}

int Canvas::count(RECT area, COLORREF colour) const {
  return count_where(area, [colour](COLORREF c) { return c == colour; });
}

int Canvas::count_nearer(RECT area, COLORREF colour, COLORREF other) const {
  auto distance = [](COLORREF a, COLORREF b) {
    // Sum of the channel differences; a tie is not nearer. Against black and white, pixel
    // (128,128,128) scores 384 and 381, so it does not count as black.
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
  };
  return count_where(area, [&](COLORREF c) { return distance(c, colour) < distance(c, other); });
}

// No bounds check: x and y must lie inside the bitmap.
COLORREF Canvas::pixel(int x, int y) const { return colour_of(pixels()[y * width_ + x]); }

bool Canvas::write_bmp(const std::filesystem::path& path) const {
  const std::uint32_t* bits = pixels();
  // The file header keeps the negative height, so the file is top-down like the memory.
  BITMAPINFOHEADER info = header(width_, height_);
  DWORD image_size = static_cast<DWORD>(width_) * static_cast<DWORD>(height_) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + image_size;

  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Each write must also report its full size; the chain stops at the first failure, and the
  // handle is closed either way.
  bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
            WriteFile(out, &info, sizeof info, &written, nullptr) && written == sizeof info &&
            WriteFile(out, bits, image_size, &written, nullptr) && written == image_size;
  CloseHandle(out);
  return ok;
}

}  // namespace testing_canvas
