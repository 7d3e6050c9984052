#pragma once
// A top-level window whose messages become events of the thread's event loop.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <windows.h>

#include "wisp/error.hpp"
#include "windowing/event.hpp"
#include "windowing/geometry.hpp"

namespace dockling::windowing {

struct WindowAttributes {
  bool visible = true;
  std::optional<LogicalSize> inner_size;
  std::wstring title = L"dockling";
  // Title bar and frame.
  bool decorations = true;
  // Dropping files needs OLE on the window's thread, which also gives that
  // thread its single-threaded COM apartment.
  bool drag_and_drop = true;
  // Per-pixel alpha: where the window paints nothing, the desktop window
  // manager shows what lies under it, unblurred.
  bool transparent = false;
};

// What came of the transparency a window was built with.
struct Opaque {};
// The desktop window manager composites the window's alpha channel.
struct AlphaComposited {};
// The desktop window manager refused, for instance because it composites
// nothing at all; the window then looks opaque.
struct AlphaRefused {
  HRESULT result;
};
using Transparency = std::variant<Opaque, AlphaComposited, AlphaRefused>;

// The window paints no background of its own: until something draws into it,
// what lies under it shows through.
class Window {
 public:
  // On the event loop's thread, which owns the window from then on.
  static wisp::Result<std::shared_ptr<Window>> build(const WindowAttributes& attributes);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowId id() const { return {hwnd_}; }
  HWND hwnd() const { return hwnd_; }
  double scale_factor() const;
  // The client rectangle's size.
  PhysicalSize inner_size() const;
  // The window rectangle in screen coordinates; nothing when it cannot be read.
  std::optional<RECT> outer_rect() const;
  // Resizes the client area to `size` times the scale factor.
  void set_inner_size(LogicalSize size) const;
  // Moves the window's top-left corner (in its parent's coordinates) without
  // resizing, raising or activating it.
  void set_outer_position(PhysicalPosition position) const;
  const Transparency& transparency() const { return transparency_; }

 private:
  explicit Window(HWND hwnd) : hwnd_(hwnd) {}
  HWND hwnd_;
  Transparency transparency_;
};

}  // namespace dockling::windowing
