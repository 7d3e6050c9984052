// The docked widget with real input: the mouse hook feeds the card in the
// wrapper stand-in's view, a right click on the card opens the context menu,
// and its choices reach the host application's port through the hub. Where
// the widget is not what the user sees (covered, or hidden for want of a
// place in the taskbar) it takes no click, its menu goes as it hides, and
// while it is hidden no menu opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/bus_peer.hpp"
#include "support/hosted_hub.hpp"
#include "support/menu_window.hpp"
#include "support/send_input.hpp"
#include "support/stand_in_taskbar.hpp"
#include "support/widget_process.hpp"
#include "win32/message_pump.hpp"
#include "win32/wait.hpp"

namespace dockling {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using testing_win32::wait_until;

// Positions in the card, 300 wide: the lyric line from 4 on, the controls
// from 184 on, 28 each (prev, play, next, collect).
constexpr int lyric_x = 50;
constexpr int play_x = 226;

std::string settings(const char* show_mode) {
  return std::string(R"({"action":"update_settings","enabled":true,"showMode":")") + show_mode +
         R"(","theme":"light"})";
}

// A Request to "LyricWidgetMain" whose payload is this JSON object (the
// menu's), not a text (the card's).
std::function<bool(const wisp::Message&)> menu_request(const std::string& payload_json) {
  auto payload = wisp::json::parse(payload_json).value();
  return [payload](const wisp::Message& message) {
    auto* request = std::get_if<wisp::Request>(&message.variant);
    return request && request->port == "LyricWidgetMain" && request->payload == payload;
  };
}

// Any Request to "LyricWidgetMain" whose payload is an object.
bool is_menu_request(const wisp::Message& message) {
  auto* request = std::get_if<wisp::Request>(&message.variant);
  return request && request->port == "LyricWidgetMain" && std::holds_alternative<wisp::json::Object>(request->payload.v);
}

bool menu_ended() { return !visible_menu_window() && menu_owners() == 0; }

// The card logs every press that reaches it, whichever the button.
constexpr const char* card_pressed = "console container mouse down";

struct WindowSearch {
  DWORD process;
  bool found;
};

// EnumWindows callback: marks the search found at a visible top-level window
// of its process.
BOOL CALLBACK note_visible_window(HWND window, LPARAM search) {
  auto& s = *reinterpret_cast<WindowSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == s.process && IsWindowVisible(window)) s.found = true;
  return TRUE;
}

// Whether a window of the process can be seen: the widget window, wherever
// it is, or any top-level window.
bool shows_a_window(DWORD process, HWND widget) {
  WindowSearch search{process, IsWindowVisible(widget) != FALSE};
  EnumWindows(note_visible_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A topmost window of this thread over a rectangle of the screen, as a
// full-screen program over the taskbar; the button messages it receives.
class Cover {
 public:
  explicit Cover(const RECT& over) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CoverOverTheWidget";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE,
                              over.left - 10, over.top - 10, over.right - over.left + 20, over.bottom - over.top + 20,
                              nullptr, nullptr, wc.hInstance, nullptr);
    buttons().clear();
  }
  ~Cover() { DestroyWindow(window_); }

  static std::vector<UINT>& buttons() {
    static std::vector<UINT> received;
    return received;
  }

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) buttons().push_back(message);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  HWND window_ = nullptr;
};

class DockedWidget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { layout_ = context_menu_layout(); }

  // The widget on a hub, enabled and docked, showing both parts.
  void start_on_hub() {
    ASSERT_NO_FATAL_FAILURE(start_enabled_on_hub());
    wait_docked();
  }

  // The widget on a hub, enabled, showing both parts, wherever it stands.
  void start_enabled_on_hub() {
    hub_ = std::make_unique<HostedHub>();
    hub_->wait_listening();
    host_side_ = std::make_unique<BusPeer>(hub_->address());
    host_side_->register_port("LyricWidgetMain");
    widget_ = std::make_unique<WidgetProcess>(std::vector<std::string>{hub_->address()});
    ASSERT_TRUE(answered(settings("both")));
  }

  // The widget alone: enabled from the start, it docks by itself.
  void start_alone() {
    widget_ = std::make_unique<WidgetProcess>();
    wait_docked();
  }

  void wait_docked() {
    HWND window = widget_->widget();
    ASSERT_TRUE(wait_until([&] {
      GetWindowRect(widget_->view(), &view_);
      return IsWindowVisible(window) && GetAncestor(window, GA_PARENT) == taskbar_.tray() &&
             view_.right - view_.left == 300 && view_.bottom - view_.top == 40 && view_.left == 1080 - 300;
    })) << widget_->output();
  }

  bool answered(const std::string& payload) {
    auto id = host_side_->request("LyricWidgetProgram", payload);
    auto reply = host_side_->reply_to(id);
    return reply && std::holds_alternative<wisp::Response>(reply->variant);
  }

  POINT in_card(int x) const { return {view_.left + x, (view_.top + view_.bottom) / 2}; }

  DWORD widget_process_id() const {
    DWORD process = 0;
    GetWindowThreadProcessId(widget_->widget(), &process);
    return process;
  }

  // Whether the settings have been applied (the card sized to the taskbar's
  // height), the widget's last word on them was to hide it and no window of
  // its process shows; `lies` is where its card lies.
  bool hidden_once_applied(DWORD process, RECT& lies) const {
    auto lines = widget_->output_lines();
    auto last = std::find_if(lines.rbegin(), lines.rend(),
                             [](const std::string& line) { return line.starts_with("set visible "); });
    GetWindowRect(widget_->view(), &lies);
    RECT tray = taskbar_.rect();
    return last != lines.rend() && *last == "set visible false" && !shows_a_window(process, widget_->widget()) &&
           lies.bottom - lies.top == tray.bottom - tray.top;
  }

  static void press(UINT down, UINT up, POINT at) {
    move_mouse_to(at);
    mouse_button(down);
    mouse_button(up);
  }

  // Right-clicks the card and waits for the menu, which opens where the
  // pointer is; its window.
  HWND open_menu_at(POINT at) {
    place_pointer(at);
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, at);
    return wait_for_menu_window();
  }

  void choose(HWND menu, int position) {
    move_mouse_to(context_menu_entry(menu, layout_, position));
    click_left();
  }

  std::size_t lines_containing(const std::string& text) const {
    auto lines = widget_->output_lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
  }

  // A right press at `at` that the hidden widget must not take: it reaches
  // neither the card nor the menu, and shows no window.
  void expect_right_press_reaches_nothing(DWORD process, POINT at) {
    std::size_t from = widget_->log().size();
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, at);
    EXPECT_EQ(card_presses_since(from), 0u);
    EXPECT_EQ(lines_containing("show context menu"), 0u);
    EXPECT_FALSE(shows_a_window(process, widget_->widget()));
  }

  // Presses that reached the card since the wrapper's log had `from` lines.
  // The hook has handled an input before SendInput returns, and the card
  // logs a press as the hook hands it over.
  std::size_t card_presses_since(std::size_t from) const {
    auto log = widget_->log();
    auto start = log.begin() + static_cast<std::ptrdiff_t>(from);
    return static_cast<std::size_t>(std::count(start, log.end(), card_pressed));
  }

  StandInTaskbar taskbar_;
  std::unique_ptr<HostedHub> hub_;
  std::unique_ptr<BusPeer> host_side_;
  std::unique_ptr<WidgetProcess> widget_;
  RECT view_{};
  static std::vector<RECT> layout_;
};

std::vector<RECT> DockedWidget::layout_;

TEST_F(DockedWidget, ARightClickOnTheCardOpensTheMenuAndItsChoicesReachTheHost) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());

  POINT at = in_card(lyric_x);
  HWND menu = open_menu_at(at);
  ASSERT_NE(menu, nullptr) << widget_->output();
  RECT frame{};
  GetWindowRect(menu, &frame);
  EXPECT_EQ(frame.left, at.x) << "opens upwards from the cursor";
  EXPECT_EQ(frame.bottom, at.y);
  // The card asked for it, and the host application hears of that too.
  EXPECT_EQ(lines_containing("show context menu"), 1u);
  EXPECT_TRUE(host_side_->take(card_request("LyricWidgetMain", R"({"action":"show_context_menu"})")));

  choose(menu, 1);  // "Only Lyrics"
  EXPECT_TRUE(host_side_->take(menu_request(R"({"action":"update_show_mode","showMode":"lyrics"})")));
  EXPECT_TRUE(wait_until(menu_ended));
  EXPECT_EQ(lines_containing("callback"), 1u);

  at = in_card(lyric_x + 20);
  menu = open_menu_at(at);
  ASSERT_NE(menu, nullptr);
  GetWindowRect(menu, &frame);
  EXPECT_EQ(frame.left, at.x) << "every menu opens where the pointer is then";
  choose(menu, 4);  // "Hide Widget"
  EXPECT_TRUE(host_side_->take(menu_request(R"({"action":"hide_widget"})")));

  // The widget changed nothing by itself: the card was never told of another
  // show mode, and the widget stays visible at 300 until the host
  // application says more.
  for (const auto& line : widget_->log()) EXPECT_EQ(line.find(R"("showMode":"lyrics")"), std::string::npos) << line;
  EXPECT_TRUE(IsWindowVisible(widget_->widget()));
  EXPECT_EQ(client_size(widget_->widget()).cx, 300);
}

TEST_F(DockedWidget, ALeftClickOnAControlReachesTheHostThroughTheCard) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());
  ASSERT_TRUE(answered(R"({"action":"update_state","mutate":{"canPlay":true}})"));
  ASSERT_GE(widget_->wait_for_log("rs_tamsel_view_send_global_event host_message [{\"action\":\"update_state\""), 0);
  press(WM_LBUTTONDOWN, WM_LBUTTONUP, in_card(play_x));
  EXPECT_TRUE(host_side_->take(card_request("LyricWidgetMain", R"({"action":"toggle_play"})")));
}

TEST_F(DockedWidget, ARightPressEndsTheMenuAtOnceALeftPressHalfASecondLater) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());

  // A right press outside the card ends the menu and opens nothing.
  ASSERT_NE(open_menu_at(in_card(lyric_x)), nullptr);
  press(WM_RBUTTONDOWN, WM_RBUTTONUP, {200, view_.top + 10});
  EXPECT_TRUE(wait_until(menu_ended));

  // A second right press on the card ends the menu and opens a new one where
  // the pointer is now. Under Wine a pointer that moves while a menu holds
  // the pointer grab never reaches the X display, so the pointer is placed
  // there before the first menu opens; the press that opens that one moves
  // it with SendInput alone, which the widget's hook keeps from the X display
  // (see place_pointer), so the first menu may open at either point. That
  // each menu reads the pointer anew is shown by the test above.
  POINT second_at = in_card(lyric_x + 40);
  place_pointer(second_at);
  press(WM_RBUTTONDOWN, WM_RBUTTONUP, in_card(lyric_x));
  HWND first = wait_for_menu_window();
  ASSERT_NE(first, nullptr);
  HWND first_owner = FindWindowA("window", "NOOP");
  press(WM_RBUTTONDOWN, WM_RBUTTONUP, second_at);
  HWND second = nullptr;
  RECT frame{};
  ASSERT_TRUE(wait_until([&] {
    frame = RECT{};
    second = visible_menu_window();
    if (second) GetWindowRect(second, &frame);
    return !IsWindow(first_owner) && second && frame.left == second_at.x;
  })) << "the first menu's owner " << (IsWindow(first_owner) ? "is still there" : "is gone") << "; the menu shown: "
      << (second ? "left " + std::to_string(frame.left) + ", bottom " + std::to_string(frame.bottom) : "none")
      << "; the widget's output:\n"
      << widget_->output();

  // A left press that the menu itself ignores (on its separator) ends it
  // about half a second later.
  move_mouse_to(context_menu_entry(second, layout_, 3));
  auto start = std::chrono::steady_clock::now();
  click_left();
  EXPECT_TRUE(wait_until(menu_ended));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);

  // None of these menus chose anything: the first choice is the next one.
  HWND last = open_menu_at(in_card(lyric_x));
  ASSERT_NE(last, nullptr);
  choose(last, 4);  // "Hide Widget"
  EXPECT_TRUE(host_side_->take(menu_request(R"({"action":"hide_widget"})")));
  EXPECT_FALSE(host_side_->take(is_menu_request, 0ms));
  EXPECT_EQ(lines_containing("callback"), 1u);
}

TEST_F(DockedWidget, AfterManyMenusTheWidgetStillAnswers) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());
  for (int i = 0; i < 12; ++i) press(WM_RBUTTONDOWN, WM_RBUTTONUP, in_card(lyric_x + 10 * i));
  press(WM_RBUTTONDOWN, WM_RBUTTONUP, {200, view_.top + 10});
  EXPECT_TRUE(wait_until(menu_ended));
  // Settings are written under the lock that the menus read under.
  EXPECT_TRUE(answered(settings("control")));
  EXPECT_TRUE(wait_until([&] { return client_size(widget_->widget()).cx == 112; }));
}

TEST_F(DockedWidget, AWindowOverTheCardKeepsItsClicks) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());
  ASSERT_TRUE(answered(R"({"action":"update_state","mutate":{"canPlay":true}})"));
  ASSERT_GE(widget_->wait_for_log("rs_tamsel_view_send_global_event host_message [{\"action\":\"update_state\""), 0);
  // The X display's pointer is put where the clicks are: as the cover comes
  // and goes, Wine moves the pointer back to where the X display has it,
  // late on a loaded machine.
  place_pointer(in_card(play_x));
  {
    Cover cover(view_);
    std::size_t from = widget_->log().size();
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, in_card(lyric_x));
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, in_card(play_x));
    std::vector<UINT> all{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_TRUE(testing_win32::pump_until([&] { return Cover::buttons() == all; }))
        << "the window over the card got " << Cover::buttons().size() << " of its 4 button messages";
    EXPECT_EQ(card_presses_since(from), 0u);
    EXPECT_EQ(lines_containing("show context menu"), 0u);
  }
  // Uncovered, the same click reaches the card.
  std::size_t from = widget_->log().size();
  press(WM_LBUTTONDOWN, WM_LBUTTONUP, in_card(play_x));
  EXPECT_GE(widget_->wait_for_log(card_pressed, from), 0);
  EXPECT_TRUE(host_side_->take(card_request("LyricWidgetMain", R"({"action":"toggle_play"})")));
}

TEST_F(DockedWidget, HidingTheWidgetEndsItsOpenMenuWithoutAChoice) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());
  ASSERT_NE(open_menu_at(in_card(lyric_x)), nullptr) << widget_->output();
  ASSERT_TRUE(answered(R"({"action":"update_settings","enabled":false,"showMode":"both","theme":"light"})"));
  EXPECT_TRUE(wait_until(menu_ended));
  EXPECT_FALSE(IsWindowVisible(widget_->widget()));
  EXPECT_EQ(lines_containing("callback"), 0u);
}

// A change from outside: a request of the host application to the widget,
// or a command to the taskbar.
struct Change {
  bool to_taskbar;
  const char* text;
};

struct HideCase {
  Change hide;
  Change show;
  const char* why;
};

void PrintTo(const HideCase& c, std::ostream* out) { *out << c.why; }

class HiddenWidget : public DockedWidget, public ::testing::WithParamInterface<HideCase> {
 protected:
  void make(const Change& change) {
    if (change.to_taskbar)
      taskbar_.command(change.text);
    else
      ASSERT_TRUE(answered(change.text)) << change.text;
  }
};

// A right press that the hook handed over before the widget hid, or any
// request of the card while it is hidden, opens no menu: nothing would end
// it, the hook standing still while the widget is hidden.
TEST_P(HiddenWidget, TheCardsRequestOpensNoMenu) {
  ASSERT_NO_FATAL_FAILURE(start_on_hub());
  ASSERT_NO_FATAL_FAILURE(make(GetParam().hide));
  ASSERT_TRUE(wait_until([&] { return !IsWindowVisible(widget_->widget()); })) << GetParam().why;
  const std::string request = R"({"action":"show_context_menu"})";
  ASSERT_TRUE(widget_->ui_request(request));
  // The event loop handles the request's event before the host's next
  // message, which then reaches the card.
  std::size_t from = widget_->log().size();
  ASSERT_TRUE(answered(R"({"action":"update_state","mutate":{}})"));
  ASSERT_GE(widget_->wait_for_log(R"(rs_tamsel_view_send_global_event host_message [{"action":"update_state")", from), 0);
  EXPECT_FALSE(wait_until([] { return visible_menu_window() || menu_owners() > 0; }, 5s)) << GetParam().why;

  // Shown again, the same request opens the menu.
  ASSERT_NO_FATAL_FAILURE(make(GetParam().show));
  wait_docked();
  ASSERT_TRUE(widget_->ui_request(request));
  EXPECT_NE(wait_for_menu_window(), nullptr) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenWidget,
    ::testing::Values(
        HideCase{{false, R"({"action":"update_settings","enabled":false,"showMode":"both","theme":"light"})"},
                 {false, R"({"action":"update_settings","enabled":true,"showMode":"both","theme":"light"})"},
                 "disabled by the host application"},
        HideCase{{true, "buttons 16"}, {true, "buttons 3"}, "task buttons reaching under it"}));

// At the left edge no taskbar child lies right of the band: the docking pass
// finds no place, and the widget is neither moved nor reparented there.
TEST_F(DockedWidget, WithoutAPlaceInTheTaskbarTheWidgetStaysHiddenAndTakesNoClick) {
  taskbar_.command("edge left");
  taskbar_.command("height 62");
  ASSERT_NO_FATAL_FAILURE(start_enabled_on_hub());
  DWORD process = widget_process_id();
  // Once the settings have been applied and the docking passes since have
  // had their say.
  RECT lies{};
  EXPECT_TRUE(wait_until([&] { return hidden_once_applied(process, lies); })) << widget_->output();
  POINT off_the_taskbar{std::max(lies.left, taskbar_.rect().right) + 100, (lies.top + lies.bottom) / 2};
  ASSERT_TRUE(PtInRect(&lies, off_the_taskbar))
      << lies.left << "," << lies.top << " " << lies.right << "," << lies.bottom;
  expect_right_press_reaches_nothing(process, off_the_taskbar);

  // Back at the bottom, a later pass places it and shows it.
  taskbar_.command("reset");
  wait_docked();
}

// Task buttons that cannot be read from the start say nothing of where the
// widget may stand. The first pass has made it a child of the taskbar where
// it stood, over the start of the taskbar: it stays hidden there through
// every pass that cannot read and takes no click, until a pass reads the
// buttons and places it.
TEST_F(DockedWidget, TaskButtonsUnreadableFromTheStartKeepItHiddenUntilAPassPlacesIt) {
  taskbar_.command("unreadable 1");
  ASSERT_NO_FATAL_FAILURE(start_enabled_on_hub());
  DWORD process = widget_process_id();
  RECT lies{};
  ASSERT_TRUE(wait_until([&] { return hidden_once_applied(process, lies); })) << widget_->output();
  EXPECT_EQ(GetAncestor(widget_->widget(), GA_PARENT), taskbar_.tray());
  // Each pass fails at its first read; three more of them show nothing.
  std::size_t shown_from = widget_->output_lines().size();
  std::size_t failed = taskbar_.failed_reads();
  ASSERT_TRUE(wait_until([&] { return taskbar_.failed_reads() >= failed + 3; }, 30s));
  auto since = widget_->output_lines(shown_from);
  EXPECT_EQ(std::count(since.begin(), since.end(), "set visible true"), 0) << widget_->output();
  EXPECT_FALSE(shows_a_window(process, widget_->widget()));

  expect_right_press_reaches_nothing(process, {(lies.left + lies.right) / 2, (lies.top + lies.bottom) / 2});

  taskbar_.command("unreadable 0");
  wait_docked();
}

TEST_F(DockedWidget, WithoutAHubAChoicePrintsCallbackAndSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(start_alone());
  HWND menu = open_menu_at(in_card(lyric_x));
  ASSERT_NE(menu, nullptr) << widget_->output();
  choose(menu, 2);  // "Only Controls"
  EXPECT_TRUE(widget_->wait_for_output("callback\n")) << widget_->output();
  EXPECT_TRUE(wait_until(menu_ended));
  EXPECT_EQ(client_size(widget_->widget()).cx, 300);
}

}  // namespace
}  // namespace dockling
