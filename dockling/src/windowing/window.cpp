/*
 * Creates top-level windows whose procedure turns size, close and mouse-button messages into
 * window events handed to the thread's loop through deliver. Window::build sets DPI awareness and
 * initialises OLE on this thread when drag and drop is asked for. It then creates the window with
 * or without a frame, and applies transparency, the requested inner size and visibility in that
 * order.
 */
#include "windowing/window.hpp"

#include <dwmapi.h>
#include <ole2.h>

#include "wisp/os_error.hpp"
#include "windowing/dpi.hpp"
#include "windowing/thread_loop.hpp"

namespace dockling::windowing {
namespace {

std::optional<MouseInput> mouse_input(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: return MouseInput{ElementState::Pressed, MouseButton::Left};
    case WM_LBUTTONUP: return MouseInput{ElementState::Released, MouseButton::Left};
    case WM_RBUTTONDOWN: return MouseInput{ElementState::Pressed, MouseButton::Right};
    case WM_RBUTTONUP: return MouseInput{ElementState::Released, MouseButton::Right};
    case WM_MBUTTONDOWN: return MouseInput{ElementState::Pressed, MouseButton::Middle};
    case WM_MBUTTONUP: return MouseInput{ElementState::Released, MouseButton::Middle};
    case WM_XBUTTONDOWN: return MouseInput{ElementState::Pressed, MouseButton::Other};
    case WM_XBUTTONUP: return MouseInput{ElementState::Released, MouseButton::Other};
    default: return std::nullopt;
  }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowId id{hwnd};
  switch (message) {
    case WM_SIZE:
      // The low and high words of lparam hold the new client width and height in physical pixels.
      detail::deliver({id, Resized{{LOWORD(lparam), HIWORD(lparam)}}});
      return 0;
    case WM_CLOSE:
      // Closing is the handler's decision, not the window's.
      detail::deliver({id, CloseRequested{}});
      return 0;
    default:
      // Mouse buttons are reported and still passed on to DefWindowProcW, so the default handling
      // of these messages goes on.
      if (auto input = mouse_input(message)) detail::deliver({id, *input});
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

const wchar_t* window_class() {
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // CS_HREDRAW and CS_VREDRAW repaint the whole client area when its width or height changes; no
    // background brush is set, so the window paints none.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"dockling.windowing.window";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

wisp::Result<void> initialise_ole_once() {
  // Being thread_local, OleInitialize runs only on this thread's first call, and its HRESULT is
  // checked again on every later call.
  thread_local HRESULT result = OleInitialize(nullptr);
  if (FAILED(result)) return wisp::os_error(static_cast<unsigned long>(result)).context("cannot initialise OLE");
  return {};
}

// Blur behind an empty region: the desktop window manager composites the
// window's alpha channel and blurs nothing.
Transparency composite_alpha(HWND hwnd) {
  // A rectangle whose right and bottom lie before its left and top makes an empty region.
  HRGN nothing = CreateRectRgn(0, 0, -1, -1);
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = nothing;
  HRESULT result = DwmEnableBlurBehindWindow(hwnd, &blur);
  DeleteObject(nothing);
  if (FAILED(result)) return AlphaRefused{result};
  return AlphaComposited{};
}

}  // namespace

wisp::Result<std::shared_ptr<Window>> Window::build(const WindowAttributes& attributes) {
  become_dpi_aware();
  if (attributes.drag_and_drop) {
    if (auto ole = initialise_ole_once(); !ole) return std::move(ole).error();
  }
  // Without decorations the window is a bare popup with no title bar or frame; WS_EX_APPWINDOW
  // keeps a taskbar button in both cases.
  DWORD style = attributes.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  DWORD ex_style = attributes.decorations ? WS_EX_WINDOWEDGE | WS_EX_APPWINDOW : WS_EX_APPWINDOW;
  HWND hwnd = CreateWindowExW(ex_style, window_class(), attributes.title.c_str(), style, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return wisp::last_os_error().context("cannot create the window");
  std::shared_ptr<Window> window(new Window(hwnd));
  if (attributes.transparent) window->transparency_ = composite_alpha(hwnd);
  if (attributes.inner_size) window->set_inner_size(*attributes.inner_size);
  if (attributes.visible) ShowWindow(hwnd, SW_SHOW);
  return window;
}

double Window::scale_factor() const { return windowing::scale_factor(hwnd_); }

PhysicalSize Window::inner_size() const {
  RECT rect{};
  GetClientRect(hwnd_, &rect);
  return {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)};
}

std::optional<RECT> Window::outer_rect() const {
  RECT rect{};
  if (!GetWindowRect(hwnd_, &rect)) return std::nullopt;
  return rect;
}

void Window::set_inner_size(LogicalSize size) const {
  // For example, a LogicalSize of 300 by 40 at scale factor 1.5 gives a client area of 450 by 60
  // pixels.
  PhysicalSize physical = size.to_physical(scale_factor());
  RECT rect{0, 0, static_cast<LONG>(physical.width), static_cast<LONG>(physical.height)};
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
  DWORD ex_style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
  // AdjustWindowRectEx grows the client rectangle by the frame that the current styles imply, so
  // SetWindowPos gets the outer size; for WS_POPUP with no extended style it adds nothing.
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Window::set_outer_position(PhysicalPosition position) const {
  // SWP_ASYNCWINDOWPOS posts the request when the window belongs to another thread, so this call
  // does not wait for that thread.
  SetWindowPos(hwnd_, nullptr, position.x, position.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  InvalidateRgn(hwnd_, nullptr, FALSE);
}

}  // namespace dockling::windowing
