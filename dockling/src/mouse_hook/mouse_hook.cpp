#include "mouse_hook/mouse_hook.hpp"

#include <cstdint>
#include <thread>

#include "context_menu/menu_thread.hpp"
#include "main/visibility.hpp"

namespace dockling {
namespace {

// Right and bottom edges are outside.
bool inside(const RECT& r, POINT p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

// Whether the widget is what the user sees at the point: the window there
// lies in the same top-level window as the view (the taskbar that hosts the
// widget, or the widget itself while it is not docked). A window over the
// widget, or the menu, keeps its own input.
bool widget_at(HWND view, POINT p) {
  HWND there = WindowFromPoint(p);
  return there && GetAncestor(there, GA_ROOT) == GetAncestor(view, GA_ROOT);
}

// The point relative to the rectangle's top-left corner, in the low and high
// 16 bits.
LPARAM relative(const RECT& r, POINT p) {
  auto x = static_cast<std::uint16_t>(p.x - r.left);
  auto y = static_cast<std::uint16_t>(p.y - r.top);
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | x);
}

}  // namespace

std::optional<HWND>& HOOK_WINDOW() {
  thread_local std::optional<HWND> window;
  return window;
}

WNDPROC& PREVIOUS_WNDPROC() {
  thread_local WNDPROC previous = nullptr;
  return previous;
}

bool& HOVERING() {
  thread_local bool hovering = false;
  return hovering;
}

// The pointer-sized forms are the 32-bit build's GetWindowLongA and
// SetWindowLongA themselves, and what a 64-bit build needs.
void install_mouse_hook(HWND view) {
  LONG_PTR previous = GetWindowLongPtrA(view, GWLP_WNDPROC);
  PREVIOUS_WNDPROC() = reinterpret_cast<WNDPROC>(previous);
  SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(view_wndproc));
  std::thread(mouse_hook_thread, view).detach();
}

void mouse_hook_thread(HWND view) {
  HOOK_WINDOW() = view;
  // Without a hook the loop still runs; the view then gets no input.
  SetWindowsHookExW(WH_MOUSE_LL, mouse_hook_proc, nullptr, 0);
  for (;;) {
    MSG message{};
    if (GetMessageA(&message, nullptr, 0, 0) != 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

LRESULT CALLBACK mouse_hook_proc(int code, WPARAM wparam, LPARAM lparam) {
  if (!widget_shown()) return CallNextHookEx(nullptr, code, wparam, lparam);
  HWND view = HOOK_WINDOW().value_or(nullptr);
  POINT point = reinterpret_cast<const MSLLHOOKSTRUCT*>(lparam)->pt;
  RECT rect{};
  GetWindowRect(view, &rect);

  if (wparam == WM_LBUTTONDOWN) close_context_menu(false);
  if (wparam == WM_RBUTTONDOWN) close_context_menu(true);

  if (!inside(rect, point) || !widget_at(view, point)) {
    notify_leave(view);
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  notify_hover(view);
  SendMessageW(view, static_cast<UINT>(wparam), 0, relative(rect, point));
  if (wparam == WM_RBUTTONDOWN || wparam == WM_RBUTTONUP) return 1;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void notify_hover(HWND view) {
  if (HOVERING()) return;
  HOVERING() = true;
  SendMessageW(view, WM_MOUSEHOVER, 0, 0);
}

void notify_leave(HWND view) {
  if (!HOVERING()) return;
  HOVERING() = false;
  SendMessageW(view, WM_MOUSELEAVE, 1, 0);
}

LRESULT CALLBACK view_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Windows' own leave notices for the view carry 0; only the hook's pass.
  if (message == WM_MOUSELEAVE && wparam != 1) return 0;
  return CallWindowProcA(PREVIOUS_WNDPROC(), window, message, wparam, lparam);
}

}  // namespace dockling
