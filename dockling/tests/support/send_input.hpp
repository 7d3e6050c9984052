#pragma once
// Real mouse input through SendInput, at screen coordinates of the primary
// screen.

#include <windows.h>

namespace dockling::testing {

void move_mouse_to(POINT at);
// Button presses and releases where the pointer is.
void mouse_button(UINT message);
// One wheel notch forwards.
void wheel_forward();
// A press and a release of the left button at once.
void click_left();

}  // namespace dockling::testing
