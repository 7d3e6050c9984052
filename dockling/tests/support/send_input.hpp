#pragma once
// Real mouse input through SendInput, at screen coordinates of the primary
// screen.

#include <windows.h>

namespace dockling::testing {

void move_mouse_to(POINT at);
// Puts the pointer at `at` as GetCursorPos reports it to every program. Under
// Wine that is the X display's pointer once the pointer has been still for
// 100 ms, and SendInput moves never reach the X display while a low-level
// mouse hook is in place; SetCursorPos moves it, unless an open menu holds
// the X display's pointer grab.
void place_pointer(POINT at);
// Button presses and releases where the pointer is.
void mouse_button(UINT message);
// One wheel notch forwards.
void wheel_forward();
// A press and a release of the left button at once.
void click_left();

}  // namespace dockling::testing
