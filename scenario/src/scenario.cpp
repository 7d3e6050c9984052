#include "scenario.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "conversation.hpp"
#include "player_process.hpp"
#include "support/menu_window.hpp"
#include "support/send_input.hpp"
#include "support/stand_in_taskbar.hpp"
#include "support/widget_process.hpp"
#include "support/wrapper_log.hpp"
#include "win32/child_process.hpp"
#include "win32/hox_host.hpp"
#include "win32/wait.hpp"
#include "wisp/wide.hpp"

namespace scenario {
namespace {

using namespace std::chrono_literals;
using namespace dockling::testing;
using testing_win32::wait_until;
using Step = wisp::Result<void>;

// The line of player.js's lyric that its progress selects; in the lyric it
// ends in "\r\n".
constexpr char selected_line[] = "Ça va, всё хорошо";
// Positions in the card, 300 wide: the lyric line from 4 on, the controls
// from 184 on, 28 each (prev, play, next, collect).
constexpr int lyric_x = 50;
// Prev spans 184 to 212, so play spans 212 to 240 and 226 is its middle.
constexpr int play_x = 226;
// The context menu's entries: both, lyrics, controls, a separator, hide.
constexpr int hide_widget_entry = 4;
// The widget starts, docks and loads its card under Wine: generous.
constexpr auto slow = 60s;

// Steps return this directly, so a Step built from an Error is a failed one.
wisp::Error failure(std::string what) { return wisp::Error(std::move(what)); }

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class Scenario {
 public:
  explicit Scenario(const Options& options)
      : options_(options), log_(testing_win32::temp_file("scenario-wrapper-log")) {}
  // destroy_widget nulls widget_process_ after closing it, so the handle is closed once. Removing
  // the log ignores errors, such as the file being gone.
  ~Scenario() {
    if (widget_process_) CloseHandle(widget_process_);
    std::error_code ignored;
    std::filesystem::remove(log_.path(), ignored);
  }

  bool run() {
    // Order matters: start_widget needs host_ and address_, check_docked needs taskbar_ and
    // widget_, click_play needs view_ and player_.
    const std::pair<const char*, Step (Scenario::*)()> steps[] = {
        {"the stand-in taskbar is up", &Scenario::start_taskbar},
        {"the host loads both plug-ins; the hub publishes wisp_addr", &Scenario::start_hub},
        {"the player side joins the bus through the addon as LyricWidgetMain", &Scenario::start_player},
        {"the launcher starts the widget with the hub's address", &Scenario::start_widget},
        {"the card is ready; the player turns the widget on and gives it a track", &Scenario::feed_track},
        {"the widget is docked left of the notification area, visible and 300 wide", &Scenario::check_docked},
        {"the card shows the line that the progress selects", &Scenario::check_line},
        {"a left click on play reaches the player as toggle_play", &Scenario::click_play},
        {"a right click on the lyric opens the menu; Hide Widget reaches the player", &Scenario::hide_from_menu},
        {"the launcher's destroy ends the widget with exit code 1", &Scenario::destroy_widget},
        {"the player side is done and ends", &Scenario::end_player},
        {"the host stops; its output holds the lines of both plug-ins and the widget", &Scenario::stop_host},
    };
    for (const auto& [what, step] : steps) {
      Step done = attempt(step);
      // Catching up first puts the bus lines a step produced above that step's ok or FAILED line.
      if (conversation_) conversation_->catch_up();
      say((done ? "ok      " : "FAILED  ") + std::string(what));
      // Later steps are not run after a failure, and the run reports false.
      if (!done) {
        say("        " + done.error().report());
        return false;
      }
    }
    return true;
  }

 private:
  // Any std::exception the step throws becomes a failure carrying its what() text; exceptions of
  // other types are not caught here.
  Step attempt(Step (Scenario::*step)()) {
    try {
      return (this->*step)();
    } catch (const std::exception& e) {
      return failure(e.what());
    }
  }

  Step start_taskbar() {
    // Success is reported once the taskbar object exists; if its constructor throws, attempt turns
    // that into the failure.
    taskbar_ = std::make_unique<StandInTaskbar>(std::vector<std::string>{}, options_.folder + "/taskbar.exe");
    return {};
  }

  Step start_hub() {
    // The host's environment reaches the widget that the launcher starts.
    SetEnvironmentVariableW(L"TAMSEL_STAND_IN_LOG", log_.path().c_str());
    // Set here, before the host starts, so the widget started much later still sees them.
    if (options_.picture)
      SetEnvironmentVariableW(L"TAMSEL_STAND_IN_PICTURE", testing_win32::windows_path(*options_.picture).c_str());
    auto host = testing_win32::HoxHost::start(testing_win32::windows_path(options_.folder + "/hoxhost.exe"));
    if (!host) return std::move(host).error().context("the host did not start");
    host_ = std::move(*host);
    // Only the hub is initialised now; the launcher's init waits for start_widget, after the
    // player has registered on the bus.
    if (auto loaded = host_->load("hub", options_.folder + "/wispdispatcherhox.dll"); !loaded) return loaded;
    if (auto loaded = host_->load("launcher", options_.folder + "/hoxprocessservice.dll"); !loaded) return loaded;
    if (auto started = host_->init("hub"); !started) return started;
    auto published = host_->get("wisp_addr");
    if (!published) return std::move(published).error();
    if (!*published) return failure("nothing is stored under wisp_addr");
    address_ = **published;
    // The same shape the hub test checks: 46 characters beginning with the pipe prefix.
    if (address_.size() != 46 || !address_.starts_with("\\\\.\\pipe\\wisp-"))
      return failure("wisp_addr holds no hub address: " + address_);
    return {};
  }

  Step start_player() {
    player_ = std::make_unique<PlayerProcess>(options_.node_exe, options_.folder, address_);
    // Made before the wait so the player's bus lines print while registration happens.
    if (options_.demo) conversation_ = std::make_unique<Conversation>(*player_);
    if (!player_->wait_for_line("player: registered LyricWidgetMain", slow))
      return failure("the player did not register: " + player_->errors());
    return {};
  }

  Step start_widget() {
    // Both launcher lines are looked for once, without waiting, so they must be in the output by
    // the time init returns; only the widget's line is waited for.
    if (auto started = host_->init("launcher"); !started) return started;
    const std::string spawning = "spawning process service: dockling (endpoint=" + address_ + ")";
    const std::string found = "find process file: " +
                              wisp::narrow(testing_win32::windows_path(options_.folder)) +
                              "\\resources\\libs\\dockling\\dockling.exe";
    for (const auto& line : {spawning, found}) {
      if (!contains(host_->output(), line)) return failure("the launcher did not print: " + line);
    }
    if (!host_->wait_for_output([&](const std::string& line) { return line == "taskbar lyrics use wisp_addr: " + address_; }, slow))
      return failure("the widget did not start on the hub");
    // Both windows come from the wrapper log the widget wrote. The process is found through the
    // window's owning thread; SYNCHRONIZE allows the wait in destroy_widget and limited query
    // rights allow reading its exit code.
    widget_ = log_.widget();
    view_ = log_.view();
    DWORD id = 0;
    GetWindowThreadProcessId(widget_, &id);
    widget_process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!widget_process_) return failure("cannot open the widget's process");
    return {};
  }

  Step feed_track() {
    if (!player_->wait_for_line("heard ready", slow)) return failure("the card's ready did not reach the player");
    if (!player_->wait_for_line("player: track given", slow)) return failure("the widget did not take the track");
    return {};
  }

  Step check_docked() {
    HWND notify = FindWindowExW(taskbar_->tray(), nullptr, L"TrayNotifyWnd", nullptr);
    if (!notify) return failure("the stand-in taskbar has no notification area");
    RECT widget{}, area{};
    // All four must hold at once: parented under the tray window, visible, client area 300 wide,
    // and right edge touching the notification area's left edge. The rects from the last try feed
    // the failure message.
    bool docked = wait_until(
        [&] {
          GetWindowRect(widget_, &widget);
          GetWindowRect(notify, &area);
          return GetAncestor(widget_, GA_PARENT) == taskbar_->tray() && IsWindowVisible(widget_) &&
                 client_size(widget_).cx == 300 && widget.right == area.left;
        },
        slow);
    if (!docked)
      return failure("the widget is at " + std::to_string(widget.left) + ".." + std::to_string(widget.right) +
                     ", the notification area from " + std::to_string(area.left));
    return {};
  }

  // What the wrapper stand-in drew, in the widget's own process.
  Step check_line() {
    // A negative result means the line never came; the message then shows the last painted line,
    // or nothing if none was painted.
    if (log_.wait_for(std::string("painted ") + selected_line) < 0) {
      std::string painted;
      for (const auto& line : log_.lines())
        if (line.starts_with("painted ")) painted = line;
      return failure("the card's last drawing: " + painted);
    }
    return {};
  }

  // A screen point x pixels in from the view's left edge, halfway down.
  POINT in_card(int x) const {
    RECT view{};
    GetWindowRect(view_, &view);
    return {view.left + x, (view.top + view.bottom) / 2};
  }

  // The pointer is placed for every program too: the widget's menu opens
  // where GetCursorPos says the pointer is (see place_pointer).
  static void click(UINT down, UINT up, POINT at) {
    // Placed for every program first, then moved by input, so GetCursorPos and the input stream
    // agree.
    place_pointer(at);
    move_mouse_to(at);
    mouse_button(down);
    mouse_button(up);
  }

  Step click_play() {
    // The reply to update_state goes out once the event is posted; the card
    // has it once the view was given it.
    if (log_.wait_for(R"(rs_tamsel_view_send_global_event host_message [{"action":"update_state")") < 0)
      return failure("the card was never given the play state");
    // Clicked only after the play state reached the card, so the click acts on a ready card.
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, in_card(play_x));
    if (!player_->wait_for_line("heard toggle_play", slow)) return failure("the player did not hear toggle_play");
    return {};
  }

  Step hide_from_menu() {
    // Laid out here as the widget lays it out: same Wine, same metrics.
    const auto layout = context_menu_layout();
    // The right press is what the player later hears as show_context_menu.
    click(WM_RBUTTONDOWN, WM_RBUTTONUP, in_card(lyric_x));
    HWND menu = wait_for_menu_window();
    if (!menu) return failure("no context menu opened");
    // Counting from 0, entry 4 passes both, lyrics, controls and the separator to reach Hide
    // Widget.
    move_mouse_to(context_menu_entry(menu, layout, hide_widget_entry));
    click_left();
    if (!player_->wait_for_line("heard hide_widget", slow)) return failure("the player did not hear hide_widget");
    return {};
  }

  Step destroy_widget() {
    if (auto destroyed = host_->destroy("launcher"); !destroyed) return destroyed;
    // slow in milliseconds for the wait: 60 s gives 60000.
    if (WaitForSingleObject(widget_process_, static_cast<DWORD>(std::chrono::milliseconds(slow).count())) !=
        WAIT_OBJECT_0)
      return failure("the widget did not end");
    DWORD code = 0;
    GetExitCodeProcess(widget_process_, &code);
    CloseHandle(widget_process_);
    widget_process_ = nullptr;
    // Exit code 1 is what the step table expects after the launcher's destroy.
    if (code != 1) return failure("the widget ended with " + std::to_string(code));
    return {};
  }

  Step end_player() {
    auto code = player_->wait_for_exit();
    // Reset only after the player ended, so its final pass prints every remaining bus line.
    conversation_.reset();  // its last lines, now that the player has ended
    if (!code) return failure("the player did not end");
    auto lines = player_->lines();
    if (*code != 0 || !contains(lines, "player: done"))
      return failure("the player ended with " + std::to_string(*code) + ": " + player_->errors());
    // What the widget asked for, in order: the card's ready, the click, the
    // card's right press, the menu's choice.
    std::vector<std::string> heard;
    // substr(6) drops the six characters of "heard ".
    for (const auto& line : lines)
      if (line.starts_with("heard ")) heard.push_back(line.substr(6));
    const std::vector<std::string> expected = {"ready", "toggle_play", "show_context_menu", "hide_widget"};
    // Order and count must match exactly; a missing, extra or repeated action fails.
    if (heard != expected) {
      std::string all;
      for (const auto& action : heard) all += " " + action;
      return failure("the player heard:" + all);
    }
    return {};
  }

  Step stop_host() {
    // The hub is destroyed before the host stops, so its destroy line can appear in the output;
    // stop yields the host's exit code.
    if (auto destroyed = host_->destroy("hub"); !destroyed) return destroyed;
    auto code = host_->stop();
    if (!code) return std::move(code).error();
    if (*code != 0) return failure("the host ended with " + std::to_string(*code));
    auto output = host_->output();
    // Each line is checked for presence only, in any order and anywhere in the output.
    const std::vector<std::string> expected = {
        "add client_id: 1",                             // the hub: the player
        "add client_id: 2",                             // the hub: the widget
        "spawning process service: dockling (endpoint=" + address_ + ")",  // the launcher
        "taskbar lyrics use wisp_addr: " + address_,    // the widget
        "set visible true",                             // the widget
        "show context menu",                            // the widget
        "wispdispatcherhox destroy",                    // the hub
    };
    for (const auto& line : expected)
      if (!contains(output, line)) return failure("the host's output lacks: " + line);
    return {};
  }

  // A reference, so the Options given to run must outlive this Scenario.
  const Options& options_;
  WrapperLog log_;
  std::unique_ptr<StandInTaskbar> taskbar_;
  std::unique_ptr<testing_win32::HoxHost> host_;
  std::unique_ptr<PlayerProcess> player_;
  std::unique_ptr<Conversation> conversation_;
  std::string address_;
  HWND widget_ = nullptr;
  HWND view_ = nullptr;
  // Opened in start_widget and closed in destroy_widget or the destructor.
  HANDLE widget_process_ = nullptr;
};

}  // namespace

// The Scenario is a temporary, so whatever it holds is released when run returns.
bool run(const Options& options) { return Scenario(options).run(); }

}  // namespace scenario
