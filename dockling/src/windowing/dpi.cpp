/*
 * Requests DPI awareness for the process once, and converts a window's DPI into a scale factor.
 */
#include "windowing/dpi.hpp"

namespace dockling::windowing {

void become_dpi_aware() {
  // The static runs the request only on the first call; it tries the newer context first and falls
  // back to the older one if that is refused.
  static const bool done = [] {
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
      SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    return true;
  }();
  (void)done;
}

double scale_factor(HWND hwnd) {
  UINT dpi = GetDpiForWindow(hwnd);
  // A DPI of 0 becomes 96, which gives a scale of 1.0.
  if (dpi == 0) dpi = USER_DEFAULT_SCREEN_DPI;
  return static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI;
}

}  // namespace dockling::windowing
