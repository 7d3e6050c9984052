/*
 * Routes the window events and wake messages of one thread to the loop runner active on it. Window
 * procedures call deliver, which hands an event straight to the runner set by a RunnerScope or
 * parks it in a thread-local queue. Constructing a RunnerScope replays that queue, oldest first,
 * before the loop reads any message. The hidden message-only window's procedure turns each
 * wake_message into on_wake of the active runner.
 */
#include "windowing/thread_loop.hpp"

#include <deque>

#include "wisp/os_error.hpp"

namespace dockling::windowing {

UINT wake_message() {
  static const UINT message = RegisterWindowMessageW(L"dockling.windowing.wake");
  return message;
}

namespace detail {
namespace {

thread_local LoopRunner* current_runner = nullptr;
thread_local std::deque<WindowEvent> waiting_events;

LRESULT CALLBACK loop_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Without a runner in scope, the wake goes to DefWindowProcW and nothing is taken from the
  // channel.
  if (message == wake_message() && current_runner) {
    current_runner->on_wake();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

const wchar_t* loop_window_class() {
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = loop_window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"dockling.windowing.loop";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

}  // namespace

RunnerScope::RunnerScope(LoopRunner& runner) {
  current_runner = &runner;
  while (!waiting_events.empty()) {
    WindowEvent event = std::move(waiting_events.front());
    waiting_events.pop_front();
    runner.on_window_event(std::move(event));
  }
}

RunnerScope::~RunnerScope() { current_runner = nullptr; }

void deliver(WindowEvent event) {
  if (current_runner)
    current_runner->on_window_event(std::move(event));
  else
    waiting_events.push_back(std::move(event));
}

wisp::Result<HWND> create_loop_window() {
  HWND hwnd = CreateWindowExW(0, loop_window_class(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return wisp::last_os_error().context("cannot create the event loop's window");
  return hwnd;
}

}  // namespace detail
}  // namespace dockling::windowing
