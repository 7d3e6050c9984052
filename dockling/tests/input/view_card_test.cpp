// The wrapper stand-in's view runs the embedded card: it loads it, hands it
// the mouse messages that the hook sends, and draws it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas.hpp"
#include "main/template.hpp"
#include "tamsel/native_module/native_module.hpp"
#include "tamsel/view/view.hpp"

namespace dockling {
namespace {

using Strings = std::vector<std::string>;

Strings& requests() {
  static Strings texts;
  return texts;
}

class ViewCard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static auto module = NativeModule::create("Host");
    module->add_method("request", [](BridgeValueList arguments) {
      requests().push_back(bridge_value_to_string(arguments.get(0)));
      return rs_bridge_value_create_double(0);
    });
    rs_bridge_module_register_to_env(module->handle());
    // Kept for the whole suite: Wine takes a while to destroy a top-level window.
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 300, 300, 40, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }

  void SetUp() override {
    requests().clear();
    static ViewClient client;
    view_ = TamselView::create(client, 300, 40);
    view_->attach_to(window_);
    view_->update_size(300, 40, 1.0);
    view_->load_template(TEMPLATE, TEMPLATE_LENGTH);
    hwnd_ = view_->native_handle();
  }
  // Each test's view is its own; its window goes with the test.
  void TearDown() override { DestroyWindow(hwnd_); }

  void host_message(const std::string& payload) { view_->send_global_event("host_message", "[" + payload + "]"); }

  // As the mouse hook sends them: view coordinates, WPARAM 0.
  void send(UINT message, int x, int y = 20) { SendMessageW(hwnd_, message, 0, MAKELPARAM(x, y)); }

  static HWND window_;
  HWND hwnd_ = nullptr;
  std::optional<TamselView> view_;
};

HWND ViewCard::window_ = nullptr;

TEST_F(ViewCard, LoadingTheTemplateRunsTheCard) {
  EXPECT_EQ(requests(), Strings{R"({"action":"ready"})"});
}

TEST_F(ViewCard, MouseMessagesBecomeTheCardsEvents) {
  host_message(R"({"action":"update_state","mutate":{"canPlay":true}})");
  requests().clear();
  SendMessageW(hwnd_, WM_MOUSEHOVER, 0, 0);
  send(WM_MOUSEMOVE, 226);  // the play control
  send(WM_LBUTTONDOWN, 226);
  send(WM_LBUTTONUP, 226);
  send(WM_RBUTTONDOWN, 50);  // the lyric line
  send(WM_RBUTTONUP, 50);
  SendMessageW(hwnd_, WM_MOUSELEAVE, 1, 0);
  EXPECT_EQ(requests(), (Strings{R"({"action":"toggle_play"})", R"({"action":"show_context_menu"})"}));
}

TEST_F(ViewCard, TheViewDrawsTheCurrentLineAndTheControls) {
  host_message(R"({"action":"update_theme","theme":"light"})");
  host_message(R"({"action":"update_height","height":40})");
  host_message(R"({"action":"update_track","trackId":1,"title":"WWWWWWWW","artist":""})");
  UpdateWindow(hwnd_);
  testing_canvas::Canvas canvas(300, 40, RGB(0, 0, 0));
  canvas.copy_from(hwnd_);
  // Drawn anti-aliased on the view's grey: a pixel nearer white than grey is
  // the card's.
  auto white_in = [&](LONG left, LONG right) {
    return canvas.count_nearer({left, 0, right, 40}, RGB(255, 255, 255), RGB(128, 128, 128));
  };
  EXPECT_GT(white_in(4, 176), 20) << "the line";
  EXPECT_GT(white_in(184, 296), 40) << "the controls";
  EXPECT_EQ(white_in(176, 184) + white_in(296, 300), 0);
}

}  // namespace
}  // namespace dockling
