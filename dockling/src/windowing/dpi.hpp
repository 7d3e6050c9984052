#pragma once
// DPI: the process asks for real pixels, and windows report their scale factor.

#include <windows.h>

namespace dockling::windowing {

// Per-monitor DPI awareness for the process, so that sizes are physical pixels
// and each window knows its own scale; asked once, before the first window.
void become_dpi_aware();

// The window's DPI over 96: 1.0, 1.25, 1.5, ...
double scale_factor(HWND hwnd);

}  // namespace dockling::windowing
