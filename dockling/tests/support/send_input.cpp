#include "support/send_input.hpp"

#include <stdexcept>

namespace dockling::testing {
namespace {

// Absolute coordinates are 0..65535 over the screen; the smallest value that
// maps back onto the pixel.
LONG normalised(LONG pixel, int screen) {
  return static_cast<LONG>(((static_cast<long long>(pixel) << 16) + screen - 1) / screen);
}

void send(const INPUT* inputs, UINT count) {
  if (SendInput(count, const_cast<INPUT*>(inputs), sizeof(INPUT)) != count) throw std::runtime_error("SendInput failed");
}

INPUT mouse(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  return input;
}

}  // namespace

void move_mouse_to(POINT at) {
  INPUT input = mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  input.mi.dx = normalised(at.x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = normalised(at.y, GetSystemMetrics(SM_CYSCREEN));
  send(&input, 1);
}

void place_pointer(POINT at) {
  // Wine passes a position on to the X display only when it changes. The
  // move away is SendInput's, which stays off the X display: a position that
  // the X display took on the way would be reported back by the X events,
  // late on a loaded machine, where the menu may read it.
  move_mouse_to({at.x, at.y + 1});
  SetCursorPos(at.x, at.y);
}

void mouse_button(UINT message) {
  DWORD flags = 0;
  switch (message) {
    case WM_LBUTTONDOWN: flags = MOUSEEVENTF_LEFTDOWN; break;
    case WM_LBUTTONUP: flags = MOUSEEVENTF_LEFTUP; break;
    case WM_RBUTTONDOWN: flags = MOUSEEVENTF_RIGHTDOWN; break;
    case WM_RBUTTONUP: flags = MOUSEEVENTF_RIGHTUP; break;
    default: throw std::invalid_argument("not a button message");
  }
  INPUT input = mouse(flags);
  send(&input, 1);
}

void wheel_forward() {
  INPUT input = mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  send(&input, 1);
}

void click_left() {
  INPUT inputs[] = {mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)};
  send(inputs, 2);
}

}  // namespace dockling::testing
