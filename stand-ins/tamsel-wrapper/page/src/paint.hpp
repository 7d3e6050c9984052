#pragma once
// Plain GDI drawing of the laid-out page: the text of "raw-text" elements and
// the icons of "svg" elements, each in its own colour and within its clip.
// Backgrounds, borders, opacity and transitions are not drawn.

#include <vector>

#include <windows.h>

#include "gdi_text.hpp"
#include "tamsel_page/layout.hpp"

namespace tamsel_page {

// `scale` device pixels per CSS pixel.
void paint_page(HDC dc, const std::vector<Placed>& placed, double scale, GdiText& text);

}  // namespace tamsel_page
