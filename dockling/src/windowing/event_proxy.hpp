#pragma once
// The handle through which any thread posts a user event to the event loop.

#include <memory>
#include <string_view>
#include <utility>

#include <windows.h>

#include "wisp/error.hpp"
#include "windowing/channel.hpp"
#include "windowing/thread_loop.hpp"

namespace dockling::windowing {

// A post that found the event loop gone; it gives the event back.
template <class T>
struct EventLoopClosed {
  T event;
  static constexpr std::string_view text = "Tried to wake up a closed `EventLoop`";
};

template <class T>
class EventProxy {
 public:
  EventProxy(HWND loop_window, std::shared_ptr<Channel<T>> channel)
      : loop_window_(loop_window), channel_(std::move(channel)) {}

  // Wakes the loop's hidden window, then queues the event. The wake and the
  // queueing happen under the channel's lock, so the loop never takes the
  // queue between them and the event is never left behind until a later
  // wake. Never blocks; any thread.
  wisp::Result<void, EventLoopClosed<T>> send_event(T event) const {
    bool posted = channel_->push_if(std::move(event), [&] {
      return PostMessageW(loop_window_, wake_message(), 0, 0) != 0;
    });
    if (!posted) return EventLoopClosed<T>{std::move(event)};
    return {};
  }

 private:
  HWND loop_window_;
  std::shared_ptr<Channel<T>> channel_;
};

}  // namespace dockling::windowing
