#pragma once
// Paths filled anti-aliased, as an SVG renderer fills them: each device pixel
// takes as much of the colour as the path covers of it.

#include <windows.h>

#include "gdiplus.hpp"

namespace tamsel_page {

// Fills `path` (in device pixels) with `colour`, within `area` only.
void fill_smooth(GpGraphics* graphics, GpPath* path, ARGB colour, RECT area);

}  // namespace tamsel_page
