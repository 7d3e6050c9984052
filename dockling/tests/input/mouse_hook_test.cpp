// The low-level mouse hook with real input: a plain popup window with a view
// child that hit-testing passes through (as the framework's view in the
// taskbar), so that input the hook passes on reaches the window below it.
// The hook is installed once for the whole process.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "attach/taskbar_state.hpp"
#include "context_menu/context_menu.hpp"
#include "main/settings.hpp"
#include "mouse_hook/mouse_hook.hpp"
#include "support/menu_window.hpp"
#include "support/send_input.hpp"
#include "win32/message_pump.hpp"

namespace dockling {
namespace {

using namespace std::chrono_literals;
using testing::mouse_button;
using testing::move_mouse_to;
using testing_win32::pump_until;

// One mouse message as a window procedure saw it; the defaulted == compares all four members, so a
// test can compare a whole log against an expected list.
struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool sent;  // sent from another thread (the hook) rather than input

  bool operator==(const Received&) const = default;
};

// Lets gtest print failing records: the message in hex, and the LPARAM split into x and y cast to
// short so that negative client coordinates print as negative numbers.
std::ostream& operator<<(std::ostream& out, const Received& r) {
  return out << "{" << std::hex << r.message << std::dec << " w" << r.wparam << " (" << static_cast<short>(LOWORD(r.lparam))
             << "," << static_cast<short>(HIWORD(r.lparam)) << ")" << (r.sent ? " sent" : " input") << "}";
}

// WM_MOUSEHOVER and WM_MOUSELEAVE lie outside the WM_MOUSEFIRST..WM_MOUSELAST range, so they are
// checked apart.
bool is_mouse(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEHOVER ||
         message == WM_MOUSELEAVE;
}

// Function-local statics shared by every test of the process; SetUp and the tests clear them, and
// nothing else does.
std::vector<Received>& parent_log() {
  static std::vector<Received> log;
  return log;
}
std::vector<Received>& view_log() {
  static std::vector<Received> log;
  return log;
}

LRESULT CALLBACK parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // InSendMessage is true when the message came through SendMessage from another thread, which is
  // how the hook's messages are told from the parent's own input.
  if (is_mouse(message)) parent_log().push_back({message, wparam, lparam, InSendMessage() != FALSE});
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK view_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Answering HTTRANSPARENT lets real input fall through to the parent, so whatever the view logs
  // reached it by sending or posting rather than by hit-testing.
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  if (is_mouse(message)) view_log().push_back({message, wparam, lparam, InSendMessage() != FALSE});
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The view is made as a child, so its rect is relative to the parent's client area.
HWND make_window(const wchar_t* name, WNDPROC proc, DWORD style, RECT r, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, name, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                         wc.hInstance, nullptr);
}

// The parent on the screen, and the view 10 pixels inside it.
constexpr RECT parent_rect{100, 200, 420, 260};
// parent_rect offset by the view's inner rect {10, 10, 310, 50}: 100+10=110, 200+10=210,
// 100+310=410, 200+50=250.
constexpr RECT view_rect{110, 210, 410, 250};
// Both points are inside the parent but off the view: x 105 is left of 110, and y 255 is below
// 250. Two distinct points make each settle a real move.
constexpr POINT outside{105, 205};
constexpr POINT outside_too{106, 255};

// For example, (150, 230) against view_rect gives (40, 20).
LPARAM client_point(POINT screen, const RECT& origin) {
  return MAKELPARAM(screen.x - origin.left, screen.y - origin.top);
}

// The record expected from the hook: WPARAM 0, view coordinates, and marked as sent.
Received hook(UINT message, POINT screen) { return {message, 0, client_point(screen, view_rect), true}; }

class MouseHook : public ::testing::Test {
 protected:
  // The windows and the hook live for the whole suite, since the hook can be installed only once
  // per process.
  static void SetUpTestSuite() {
    parent_ = make_window(L"HookTestParent", parent_proc, WS_POPUP | WS_VISIBLE, parent_rect, nullptr);
    RECT inner{10, 10, 310, 50};
    view_ = make_window(L"HookTestView", view_proc, WS_CHILD | WS_VISIBLE, inner, parent_);
    install_mouse_hook(view_);
    ENABLED().store(true);
    OVERLAPPING().store(0);
    // The hook thread installs the hook a little later: once the view hears
    // of the pointer, it is in place.
    int step = 0;
    ASSERT_TRUE(pump_until([&] {
      // ++step % 2 alternates x between 151 and 150, so each call is a fresh move that the hook
      // must pass to the view.
      move_mouse_to({150 + (++step % 2), 230});
      return !view_log().empty();
    }));
  }

  void SetUp() override {
    ENABLED().store(true);
    OVERLAPPING().store(0);
    settle_at(outside);
    settle_at(outside_too);  // a pending leave notice is out by now
    parent_log().clear();
    view_log().clear();
  }

  void TearDown() override {
    // Closes any menu a test opened and waits until none shows and none has an owner, so the next
    // test starts without one.
    close_context_menu(true);
    pump_until([] { return !testing::visible_menu_window() && testing::menu_owners() == 0; });
  }

  // Moves the pointer and waits until the move has passed the hook and
  // reached the parent as input (the parent takes all input over the view).
  void settle_at(POINT at) {
    // Only unsent moves at the target's parent-client point count, for example outside (105, 205)
    // gives (5, 5): that is real input that has already passed the hook.
    auto arrived = [at] {
      for (const auto& r : parent_log()) {
        if (r.message == WM_MOUSEMOVE && !r.sent && r.lparam == client_point(at, parent_rect)) return true;
      }
      return false;
    };
    parent_log().clear();
    POINT now{};
    GetCursorPos(&now);
    // Moving to where the cursor already is makes no move event, so a one-pixel nudge first makes
    // sure one arrives.
    if (now.x == at.x && now.y == at.y) move_mouse_to({at.x, at.y + 1});
    move_mouse_to(at);
    ASSERT_TRUE(pump_until(arrived)) << "the move to " << at.x << "," << at.y << " did not arrive";
  }

  // What reached the view besides plain moves.
  static std::vector<Received> view_notices() {
    std::vector<Received> notices;
    for (const auto& r : view_log()) {
      // Each settle adds moves, so only the other notices are compared.
      if (r.message != WM_MOUSEMOVE) notices.push_back(r);
    }
    return notices;
  }

  static bool parent_got(UINT message) {
    for (const auto& r : parent_log()) {
      // Only input counts here, not messages sent to the parent.
      if (r.message == message && !r.sent) return true;
    }
    return false;
  }

  static HWND parent_;
  static HWND view_;
};

HWND MouseHook::parent_ = nullptr;
HWND MouseHook::view_ = nullptr;

TEST_F(MouseHook, EnteringGivesOneHoverThenTheMoveInViewCoordinates) {
  POINT first{150, 230}, second{160, 231};
  settle_at(first);
  // Entering gives one hover with both parameters 0 before the first move; a further move inside
  // the view gives no second hover.
  EXPECT_EQ(view_log(), (std::vector<Received>{{WM_MOUSEHOVER, 0, 0, true}, hook(WM_MOUSEMOVE, first)}));
  view_log().clear();
  settle_at(second);
  EXPECT_EQ(view_log(), (std::vector<Received>{hook(WM_MOUSEMOVE, second)}));
}

TEST_F(MouseHook, LeavingGivesOneLeaveNoticeMarkedAsTheHooks) {
  settle_at({150, 230});
  view_log().clear();
  settle_at(outside);
  settle_at(outside_too);
  // The hook's leave carries WPARAM 1, which is how it is told from leaves with WPARAM 0.
  EXPECT_EQ(view_log(), (std::vector<Received>{{WM_MOUSELEAVE, 1, 0, true}}));
}

TEST_F(MouseHook, LeaveNoticesOfWindowsNeverReachTheView) {
  EXPECT_EQ(SendMessageW(view_, WM_MOUSELEAVE, 0, 0), 0);
  PostMessageW(view_, WM_MOUSELEAVE, 0, 0);
  // Pumping also delivers the posted leave, so its absence from the log is observed rather than
  // assumed.
  SendMessageW(view_, WM_MOUSELEAVE, 1, 0);  // the hook's own still pass
  pump_until([] { return !view_log().empty(); });
  EXPECT_EQ(view_log(), (std::vector<Received>{{WM_MOUSELEAVE, 1, 0, false}}));
}

// A right press is kept from the parent, while a left press reaches both the view and the parent.
TEST_F(MouseHook, RightButtonInsideReachesTheViewOnlyLeftButtonGoesOnToo) {
  POINT at{300, 240};
  settle_at(at);
  struct Case {
    UINT down, up;
    bool passed_on;
  } cases[] = {{WM_RBUTTONDOWN, WM_RBUTTONUP, false}, {WM_LBUTTONDOWN, WM_LBUTTONUP, true}};
  for (const auto& c : cases) {
    view_log().clear();
    mouse_button(c.down);
    mouse_button(c.up);
    // Settling after the buttons makes sure both button messages have been handled before the logs
    // are read, and it moves to a point the next case will enter from.
    settle_at(c.passed_on ? POINT{301, 240} : POINT{300, 241});
    EXPECT_EQ(view_notices(), (std::vector<Received>{hook(c.down, at), hook(c.up, at)})) << c.down;
    EXPECT_EQ(parent_got(c.down), c.passed_on) << c.down;
    EXPECT_EQ(parent_got(c.up), c.passed_on) << c.down;
    at = c.passed_on ? POINT{301, 240} : POINT{300, 241};
    settle_at(at);
  }
}

TEST_F(MouseHook, TheRightAndBottomEdgesAreOutside) {
  struct Case {
    POINT at;
    bool inside;
  } cases[] = {{{110, 210}, true}, {{409, 249}, true}, {{410, 230}, false}, {{200, 250}, false}};
  for (const auto& c : cases) {
    // Starting outside each time makes every inside case a fresh entry that gives a hover.
    settle_at(outside);
    view_log().clear();
    settle_at(c.at);
    if (c.inside) {
      EXPECT_EQ(view_log(), (std::vector<Received>{{WM_MOUSEHOVER, 0, 0, true}, hook(WM_MOUSEMOVE, c.at)}))
          << c.at.x << "," << c.at.y;
    } else {
      EXPECT_EQ(view_log(), std::vector<Received>{}) << c.at.x << "," << c.at.y;
    }
  }
}

TEST_F(MouseHook, StandsStillWhileDisabledOrOverlapping) {
  struct Case {
    bool enabled;
    std::int8_t overlapping;
    bool acts;
  } cases[] = {{true, -1, true}, {true, 0, true}, {true, 1, false}, {false, 0, false}, {false, -1, false}};
  for (const auto& c : cases) {
    ENABLED().store(true);
    OVERLAPPING().store(0);
    settle_at(outside);
    // The flags are set only after settling outside, so the entry itself is judged under the
    // case's flags.
    ENABLED().store(c.enabled);
    OVERLAPPING().store(c.overlapping);
    view_log().clear();
    POINT at{200, 230};
    settle_at(at);
    mouse_button(WM_RBUTTONDOWN);
    mouse_button(WM_RBUTTONUP);
    settle_at({201, 230});
    std::vector<Received> acted{{WM_MOUSEHOVER, 0, 0, true}, hook(WM_RBUTTONDOWN, at), hook(WM_RBUTTONUP, at)};
    EXPECT_EQ(view_notices(), c.acts ? acted : std::vector<Received>{}) << c.enabled << " " << int(c.overlapping);
    // When the hook stands still, the right press reaches the parent as plain input.
    EXPECT_EQ(parent_got(WM_RBUTTONDOWN), !c.acts) << c.enabled << " " << int(c.overlapping);
  }
}

TEST_F(MouseHook, ALeaveHeldBackWhileStandingStillComesWithTheNextEventOutside) {
  settle_at({150, 230});
  // While overlapping, leaving the view gives no leave; once the overlap clears, the next move
  // outside delivers it.
  OVERLAPPING().store(1);
  settle_at(outside);
  view_log().clear();
  OVERLAPPING().store(0);
  settle_at(outside_too);
  EXPECT_EQ(view_log(), (std::vector<Received>{{WM_MOUSELEAVE, 1, 0, true}}));
}

TEST_F(MouseHook, TheWheelOverTheViewArrivesWithoutItsDistance) {
  POINT at{250, 220};
  settle_at(at);
  view_log().clear();
  testing::wheel_forward();
  settle_at({251, 220});
  // hook() builds WPARAM 0, so the wheel distance that the real event carries is not passed on to
  // the view.
  EXPECT_EQ(view_notices(), (std::vector<Received>{hook(WM_MOUSEWHEEL, at)}));
}

TEST_F(MouseHook, ARightPressAnywhereEndsAnOpenMenuAtOnce) {
  std::atomic<int> choices{0};
  settle_at({150, 230});
  open_menu([&](int) { ++choices; });
  ASSERT_TRUE(pump_until([] { return testing::visible_menu_window() != nullptr; }));
  // The press lands far from both the menu and the widget, and choices staying 0 shows that no
  // entry was chosen.
  move_mouse_to({600, 600});
  mouse_button(WM_RBUTTONDOWN);
  mouse_button(WM_RBUTTONUP);
  EXPECT_TRUE(pump_until([] { return !testing::visible_menu_window() && testing::menu_owners() == 0; }));
  EXPECT_EQ(choices, 0);
}

TEST_F(MouseHook, ALeftPressEndsAnOpenMenuHalfASecondLater) {
  std::atomic<int> choices{0};
  settle_at({150, 230});
  open_menu([&](int) { ++choices; });
  HWND window = nullptr;
  ASSERT_TRUE(pump_until([&] { return (window = testing::visible_menu_window()) != nullptr; }));
  // On the separator: the menu itself neither closes nor chooses.
  RECT separator = testing::menu_entry_rect(window, 3);
  move_mouse_to({(separator.left + separator.right) / 2, (separator.top + separator.bottom) / 2});
  auto start = std::chrono::steady_clock::now();
  mouse_button(WM_LBUTTONDOWN);
  mouse_button(WM_LBUTTONUP);
  EXPECT_TRUE(pump_until([] { return !testing::visible_menu_window() && testing::menu_owners() == 0; }));
  // Half a second, less 50 ms of margin for timer and clock resolution.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
  EXPECT_EQ(choices, 0);
}

}  // namespace
}  // namespace dockling
