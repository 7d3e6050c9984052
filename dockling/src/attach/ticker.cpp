/*
 * Runs a detached thread that sends an AttachTaskbar event every second.
 */
#include <chrono>
#include <thread>

#include "attach/attach.hpp"

namespace dockling {

void spawn_attach_ticker(EventProxy proxy) { std::thread(attach_ticker, std::move(proxy)).detach(); }

void attach_ticker(EventProxy proxy) {
  for (;;) {
    // A failed send ends the thread for good.
    if (!proxy.send_event(AttachTaskbar{})) return;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

}  // namespace dockling
