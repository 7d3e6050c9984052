#pragma once
// The per-thread side of the event loop that needs no knowledge of the user
// event type: the wake message, the hidden window, and the hand-over of
// window events from window procedures to the loop that runs on the thread.

#include <windows.h>

#include "wisp/error.hpp"
#include "windowing/event.hpp"

namespace dockling::windowing {

// The message that wakes an event loop; registered with Windows once per process.
UINT wake_message();

namespace detail {

// What a running loop offers the window procedures of its thread.
class LoopRunner {
 public:
  virtual void on_window_event(WindowEvent event) = 0;
  virtual void on_wake() = 0;

 protected:
  ~LoopRunner() = default;
};

// Makes `runner` the loop of this thread while it lives; window events that
// arrived while no loop ran are handed to it first, oldest first.
class RunnerScope {
 public:
  explicit RunnerScope(LoopRunner& runner);
  ~RunnerScope();
  RunnerScope(const RunnerScope&) = delete;
  RunnerScope& operator=(const RunnerScope&) = delete;
};

// A window event from a window procedure: to the running loop, or kept until one runs.
void deliver(WindowEvent event);

// A message-only window of this thread that wakes its loop on wake_message().
wisp::Result<HWND> create_loop_window();

}  // namespace detail
}  // namespace dockling::windowing
