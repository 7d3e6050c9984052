#pragma once
// The window event loop of one thread: a message-only window that user events
// wake, their channel, and the dispatch of window and user events to one
// handler, one event at a time and in order of arrival.

#include <deque>
#include <memory>
#include <utility>

#include <windows.h>

#include "wisp/error.hpp"
#include "windowing/channel.hpp"
#include "windowing/dpi.hpp"
#include "windowing/event.hpp"
#include "windowing/event_proxy.hpp"
#include "windowing/thread_loop.hpp"

namespace dockling::windowing {

template <class T>
class EventLoop {
 public:
  // On the thread that will run the loop and own its windows.
  static wisp::Result<EventLoop> create() {
    become_dpi_aware();
    auto window = detail::create_loop_window();
    if (!window) return std::move(window).error();
    return EventLoop(*window);
  }

  EventProxy<T> create_proxy() const { return EventProxy<T>(window_, channel_); }

  // Calls `handler(Event<T>, ControlFlow&)` for every event until the handler
  // asks to exit; returns the exit code. A handler that causes further events
  // (a resize, say) gets them after it has returned, never inside itself.
  // Once run() has returned, posts through this loop's proxies fail.
  template <class Handler>
  int run(Handler handler) {
    Runner<Handler> runner(*channel_, handler);
    int code = 0;
    {
      detail::RunnerScope scope(runner);
      runner.drain();
      MSG msg;
      int got;
      while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      code = got == 0 ? static_cast<int>(msg.wParam) : 1;
    }
    DestroyWindow(window_);
    channel_->close_receiver();
    return code;
  }

 private:
  explicit EventLoop(HWND window) : window_(window), channel_(std::make_shared<Channel<T>>()) {}

  template <class Handler>
  class Runner final : public detail::LoopRunner {
   public:
    Runner(Channel<T>& channel, Handler& handler) : channel_(channel), handler_(handler) {}

    void on_window_event(WindowEvent event) override {
      queue_.emplace_back(std::in_place_index<0>, std::move(event));
      drain();
    }

    void on_wake() override {
      for (T& event : channel_.take_all()) queue_.emplace_back(std::in_place_index<1>, std::move(event));
      drain();
    }

    void drain() {
      if (draining_ || flow_.exiting()) return;
      draining_ = true;
      while (!queue_.empty() && !flow_.exiting()) {
        Event<T> event = std::move(queue_.front());
        queue_.pop_front();
        handler_(std::move(event), flow_);
      }
      draining_ = false;
      // WM_QUIT also ends a GetMessageW that is busy with sent messages.
      if (flow_.exiting()) PostQuitMessage(flow_.exit_code());
    }

   private:
    Channel<T>& channel_;
    Handler& handler_;
    std::deque<Event<T>> queue_;
    ControlFlow flow_;
    bool draining_ = false;
  };

  HWND window_;
  std::shared_ptr<Channel<T>> channel_;
};

}  // namespace dockling::windowing
