// The window layer: user events through proxies, window events, the control
// flow, and what a post meets once the loop has ended.

#include <dwmapi.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include <string>
#include <thread>
#include <vector>

#include "windowing/event_loop.hpp"
#include "windowing/window.hpp"

namespace dockling::windowing {
namespace {

using Loop = EventLoop<int>;

// Gives every test its own loop; a failed creation is recorded as a test failure.
Loop make_loop() {
  auto loop = Loop::create();
  EXPECT_TRUE(loop.ok());
  return std::move(loop).value();
}

// Hidden and undecorated, so tests show nothing on screen; `transparent` only matters to the
// composition test.
std::shared_ptr<Window> hidden_window(LogicalSize size = {120, 30}, bool transparent = false) {
  WindowAttributes attributes;
  attributes.visible = false;
  attributes.decorations = false;
  attributes.inner_size = size;
  attributes.transparent = transparent;
  auto window = Window::build(attributes);
  EXPECT_TRUE(window.ok());
  return std::move(window).value();
}

TEST(EventLoop, DeliversUserEventsFromManyThreadsInTheOrderOfEachSender) {
  Loop loop = make_loop();
  auto proxy = loop.create_proxy();
  constexpr int per_thread = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    // Each sender captures its own copy of the proxy and encodes itself in the thousands: thread
    // 2's fifteenth value is 2014.
    senders.emplace_back([proxy, t] {
      for (int i = 0; i < per_thread; ++i) ASSERT_TRUE(proxy.send_event(t * 1000 + i).ok());
    });
  }
  std::vector<int> last(4, -1);
  int received = 0;
  // run returns the code the handler passes to set_exit, and only after that call.
  int code = loop.run([&](Event<int> event, ControlFlow& flow) {
    flow.set_wait();
    // No window exists in this test, so every event should be a user event; std::get would throw
    // on a window event.
    int value = std::get<1>(event);
    // The sender's index is value / 1000. Its last sequence number starts at -1, so a sender's
    // first value, 0, passes the check.
    int& previous = last[static_cast<std::size_t>(value / 1000)];
    // Sequence numbers must strictly increase for each sender, although values from different
    // senders may interleave.
    EXPECT_LT(previous, value % 1000);
    previous = value % 1000;
    // The exit comes only after all 800 events have arrived, so any loss or duplicate shows up as
    // a hang or a wrong count.
    if (++received == 4 * per_thread) flow.set_exit(7);
  });
  // Joining after run finishes the threads, whose last sends have already been delivered.
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(code, 7);
  EXPECT_EQ(received, 4 * per_thread);
}

// Posts made before run are queued, then delivered in the order they were sent.
TEST(EventLoop, EventsPostedBeforeTheLoopRunsWaitForIt) {
  Loop loop = make_loop();
  auto proxy = loop.create_proxy();
  ASSERT_TRUE(proxy.send_event(1).ok());
  ASSERT_TRUE(proxy.send_event(2).ok());
  std::vector<int> seen;
  loop.run([&](Event<int> event, ControlFlow& flow) {
    seen.push_back(std::get<1>(event));
    if (seen.size() == 2) flow.set_exit(0);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(EventLoop, AnEndedLoopRefusesPostsAndGivesTheEventBack) {
  Loop loop = make_loop();
  auto proxy = loop.create_proxy();
  ASSERT_TRUE(proxy.send_event(1).ok());
  // The first event ends the loop; every send after this point meets a closed loop.
  loop.run([](Event<int>, ControlFlow& flow) { flow.set_exit(0); });
  // A copy of the proxy sees the same closed loop, so the refusal belongs to the loop and not to
  // one proxy.
  auto copy = proxy;
  auto refused = copy.send_event(42);
  ASSERT_FALSE(refused.ok());
  // The error hands the refused event back, so the caller still owns it.
  EXPECT_EQ(refused.error().event, 42);
  EXPECT_EQ(refused.error().text, "Tried to wake up a closed `EventLoop`");
}

TEST(EventLoop, ResizeCausedByTheHandlerArrivesAfterItReturns) {
  Loop loop = make_loop();
  auto window = hidden_window();
  ASSERT_TRUE(loop.create_proxy().send_event(1).ok());
  std::vector<std::string> trace;
  bool inside = false;
  loop.run([&](Event<int> event, ControlFlow& flow) {
    // The flag detects reentrancy: a resize delivered while set_inner_size runs would arrive with
    // the flag still set.
    EXPECT_FALSE(inside) << "the handler ran inside itself";
    inside = true;
    if (auto* user = std::get_if<1>(&event)) {
      trace.push_back("user " + std::to_string(*user));
      // At scale factor 1.0 this logical size is also the physical 200x40 checked at the end.
      window->set_inner_size({200, 40});
      trace.push_back("asked");
    } else {
      auto& window_event = std::get<0>(event);
      if (auto* resized = std::get_if<Resized>(&window_event.kind)) {
        EXPECT_EQ(window_event.window, window->id());
        trace.push_back("resized " + std::to_string(resized->size.width) + "x" +
                        std::to_string(resized->size.height));
        // Only the resize to width 200 ends the loop; a creation resize at 120 is traced and
        // passed over.
        if (resized->size.width == 200) flow.set_exit(0);
      }
    }
    inside = false;
  });
  // The trace needs at least three entries: the user event, "asked" and our resize.
  ASSERT_GE(trace.size(), 3u);
  // The window's own creation resize may come first; ours follows the handler.
  auto at = std::find(trace.begin(), trace.end(), "user 1");
  ASSERT_NE(at, trace.end());
  // "asked" directly follows "user 1", so no resize was handled inside the handler.
  EXPECT_EQ(*(at + 1), "asked");
  EXPECT_EQ(trace.back(), "resized 200x40");
  EXPECT_EQ(window->inner_size(), (PhysicalSize{200, 40}));
}

TEST(EventLoop, CloseRequestIsAnEventAndLeavesTheWindowStanding) {
  Loop loop = make_loop();
  auto window = hidden_window();
  // WM_CLOSE is posted before run starts, so it waits in the queue.
  PostMessageW(window->hwnd(), WM_CLOSE, 0, 0);
  int code = loop.run([&](Event<int> event, ControlFlow& flow) {
    if (auto* window_event = std::get_if<0>(&event)) {
      if (std::holds_alternative<CloseRequested>(window_event->kind) && window_event->window == window->id())
        flow.set_exit(3);
    }
  });
  EXPECT_EQ(code, 3);
  // The close request only becomes an event; the window is not destroyed.
  EXPECT_TRUE(IsWindow(window->hwnd()));
}

TEST(EventLoop, MouseButtonsOfALibraryWindowBecomeMouseInput) {
  Loop loop = make_loop();
  auto window = hidden_window();
  // MK_RBUTTON marks the right button as held during the press; an lparam of 0 puts the pointer at
  // client position 0,0.
  PostMessageW(window->hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, 0);
  PostMessageW(window->hwnd(), WM_RBUTTONUP, 0, 0);
  std::vector<MouseInput> inputs;
  loop.run([&](Event<int> event, ControlFlow& flow) {
    if (auto* window_event = std::get_if<0>(&event)) {
      if (auto* input = std::get_if<MouseInput>(&window_event->kind)) inputs.push_back(*input);
    }
    // This check sits outside the window-event branch, so the exit happens on the event that
    // completes both inputs.
    if (inputs.size() == 2) flow.set_exit(0);
  });
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].button, MouseButton::Right);
  EXPECT_EQ(inputs[0].state, ElementState::Pressed);
  EXPECT_EQ(inputs[1].state, ElementState::Released);
}

TEST(LogicalSize, RoundsToWholePixelsAtTheScaleFactor) {
  // 32 × 1.25 = 40 and 26 × 1.5 = 39; a negative product such as -5 × 2 = -10 becomes 0.
  EXPECT_EQ((LogicalSize{300, 40}.to_physical(1.0)), (PhysicalSize{300, 40}));
  EXPECT_EQ((LogicalSize{300, 32}.to_physical(1.25)), (PhysicalSize{375, 40}));
  EXPECT_EQ((LogicalSize{112, 26}.to_physical(1.5)), (PhysicalSize{168, 39}));
  EXPECT_EQ((LogicalSize{-5, 0}.to_physical(2.0)), (PhysicalSize{0, 0}));
}

TEST(Window, BuiltOnAThreadGivesItASingleThreadedApartment) {
  auto window = hidden_window();
  // Already in a single-threaded apartment: S_FALSE (an MTA would refuse).
  HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(again, S_FALSE);
  // S_FALSE also counts as SUCCEEDED and still needs a matching CoUninitialize, so the extra
  // initialisation here is undone.
  if (SUCCEEDED(again)) CoUninitialize();
  EXPECT_EQ(window->scale_factor(), 1.0);
}

TEST(Window, OnlyATransparentWindowAsksTheDesktopToCompositeItsAlpha) {
  // Whether the desktop window manager can composite at all: without it the
  // request is refused and the window looks opaque.
  BOOL composing = FALSE;
  // Composition counts only when the query succeeds and also reports it enabled.
  bool composited = SUCCEEDED(DwmIsCompositionEnabled(&composing)) && composing;
  for (bool transparent : {false, true}) {
    auto window = hidden_window({120, 30}, transparent);
    const Transparency& outcome = window->transparency();
    // Without the transparent attribute the window stays opaque, whether or not composition is
    // available.
    if (!transparent) {
      EXPECT_TRUE(std::holds_alternative<Opaque>(outcome));
    } else if (composited) {
      EXPECT_TRUE(std::holds_alternative<AlphaComposited>(outcome));
    } else {
      EXPECT_TRUE(std::holds_alternative<AlphaRefused>(outcome));
    }
  }
}

}  // namespace
}  // namespace dockling::windowing
