#pragma once
// GDI+ through its flat API as MinGW declares it: the library kept started
// for as long as a session lives, and owners that delete what it makes.

#include <memory>

#include <windows.h>
// gdiplus.h needs the COM property types that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>
#include <gdiplus.h>

namespace tamsel_page {

namespace gdiplus = Gdiplus::DllExports;
using Gdiplus::ARGB;
using Gdiplus::GpBitmap;
using Gdiplus::GpBrush;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpPath;
using Gdiplus::GpStatus;

// GDI+ is usable while one of these lives.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
  }
  ~GdiplusSession() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

template <class T, GpStatus(WINGDIPAPI* Delete)(T*)>
struct GdiplusDeleter {
  void operator()(T* object) const { Delete(object); }
};
using GraphicsPtr = std::unique_ptr<GpGraphics, GdiplusDeleter<GpGraphics, gdiplus::GdipDeleteGraphics>>;
using PathPtr = std::unique_ptr<GpPath, GdiplusDeleter<GpPath, gdiplus::GdipDeletePath>>;
using BrushPtr = std::unique_ptr<GpBrush, GdiplusDeleter<GpBrush, gdiplus::GdipDeleteBrush>>;
using BitmapPtr = std::unique_ptr<GpBitmap, GdiplusDeleter<Gdiplus::GpImage, gdiplus::GdipDisposeImage>>;
using FontPtr = std::unique_ptr<GpFont, GdiplusDeleter<GpFont, gdiplus::GdipDeleteFont>>;
using FontFamilyPtr = std::unique_ptr<GpFontFamily, GdiplusDeleter<GpFontFamily, gdiplus::GdipDeleteFontFamily>>;

// A solid brush of the colour, or null.
inline BrushPtr solid_brush(ARGB colour) {
  Gdiplus::GpSolidFill* fill = nullptr;
  gdiplus::GdipCreateSolidFill(colour, &fill);
  return BrushPtr(fill);
}

}  // namespace tamsel_page
