#pragma once
// What the event loop hands its handler: window events, user events, and the
// control flow with which the handler tells the loop to wait or to end.

#include <optional>
#include <variant>

#include <windows.h>

#include "windowing/geometry.hpp"

namespace dockling::windowing {

struct WindowId {
  HWND hwnd = nullptr;
  bool operator==(const WindowId&) const = default;
};

enum class MouseButton { Left, Right, Middle, Other };
enum class ElementState { Pressed, Released };

struct Resized {
  PhysicalSize size;
};
struct CloseRequested {};
struct MouseInput {
  ElementState state;
  MouseButton button;
};

struct WindowEvent {
  WindowId window;
  std::variant<Resized, CloseRequested, MouseInput> kind;
};

template <class T>
using Event = std::variant<WindowEvent, T>;

class ControlFlow {
 public:
  // Sleep until the next event arrives.
  void set_wait() { exit_code_.reset(); }
  // End the loop once the current event has been handled; run() returns `code`.
  void set_exit(int code) { exit_code_ = code; }

  bool exiting() const { return exit_code_.has_value(); }
  int exit_code() const { return exit_code_.value_or(0); }

 private:
  std::optional<int> exit_code_;
};

}  // namespace dockling::windowing
