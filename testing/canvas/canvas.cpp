#include "canvas/canvas.hpp"

#include <algorithm>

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

}  // namespace

Canvas::Canvas(int width, int height, COLORREF background) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader = header(width, height);
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  previous_ = SelectObject(dc_, bitmap_);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

Canvas::~Canvas() {
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

void Canvas::copy_from(HWND window) {
  HDC source = GetDC(window);
  BitBlt(dc_, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
}

const std::uint32_t* Canvas::pixels() const {
  GdiFlush();
  return static_cast<const std::uint32_t*>(bits_);
}

int Canvas::count(RECT area, COLORREF colour) const {
  const std::uint32_t* bits = pixels();
  // The DIB holds 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
  std::uint32_t wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  int n = 0;
  for (long y = std::max(0L, area.top); y < std::min<long>(height_, area.bottom); ++y) {
    for (long x = std::max(0L, area.left); x < std::min<long>(width_, area.right); ++x) {
      if ((bits[y * width_ + x] & 0xFFFFFF) == wanted) ++n;
    }
  }
  return n;
}

bool Canvas::write_bmp(const std::filesystem::path& path) const {
  const std::uint32_t* bits = pixels();
  BITMAPINFOHEADER info = header(width_, height_);
  DWORD image_size = static_cast<DWORD>(width_) * static_cast<DWORD>(height_) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + image_size;

  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && written == sizeof file &&
            WriteFile(out, &info, sizeof info, &written, nullptr) && written == sizeof info &&
            WriteFile(out, bits, image_size, &written, nullptr) && written == image_size;
  CloseHandle(out);
  return ok;
}

}  // namespace testing_canvas
