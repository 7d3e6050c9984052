#pragma once
// A top-level window whose messages become events of the thread's event loop.

#include <memory>
#include <optional>
#include <string>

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
};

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

 private:
  explicit Window(HWND hwnd) : hwnd_(hwnd) {}
  HWND hwnd_;
};

}  // namespace dockling::windowing
