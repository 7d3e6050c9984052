#pragma once
// Drawing of the laid-out page with GDI+, anti-aliased as a UI framework
// draws it: the text of "raw-text" elements and the icons of "svg" elements,
// each in its own colour and within its clip. Backgrounds, borders, opacity
// and transitions are not drawn.

#include <string>
#include <vector>

#include <windows.h>

#include "gdiplus_text.hpp"
#include "tamsel_page/layout.hpp"

namespace tamsel_page {

// `scale` device pixels per CSS pixel. Gives the texts that were drawn at
// least partly inside their clip, in document order.
std::vector<std::string> paint_page(HDC dc, const std::vector<Placed>& placed, double scale, GdiplusText& text);

}  // namespace tamsel_page
