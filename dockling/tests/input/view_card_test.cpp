// The wrapper stand-in's view runs the embedded card: it loads it, hands it
// the mouse messages that the hook sends, and draws it.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

std::vector<std::uint32_t> capture(HWND window, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC memory = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HDC source = GetDC(window);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  GdiFlush();
  auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + width * height);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

int count_white(const std::vector<std::uint32_t>& pixels, int width, int left, int right) {
  int n = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    int x = static_cast<int>(i) % width;
    if (x >= left && x < right && (pixels[i] & 0xFFFFFF) == 0xFFFFFF) ++n;
  }
  return n;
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
  auto pixels = capture(hwnd_, 300, 40);
  EXPECT_GT(count_white(pixels, 300, 4, 176), 20) << "the line";
  EXPECT_GT(count_white(pixels, 300, 184, 296), 40) << "the controls";
  EXPECT_EQ(count_white(pixels, 300, 176, 184) + count_white(pixels, 300, 296, 300), 0);
}

}  // namespace
}  // namespace dockling
