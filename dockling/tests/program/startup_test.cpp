// The widget program's start: alone without a hub address, and ending at
// once on an address where no hub listens.

#include <gtest/gtest.h>

#include "support/stand_in_taskbar.hpp"
#include "support/widget_process.hpp"
#include "wisp/os_error.hpp"

namespace dockling {
namespace {

using testing::client_size;
using testing::StandInTaskbar;
using testing::WidgetProcess;

TEST(Startup, WithoutAnAddressTheWidgetIsEnabledDocksAndClosesWithZero) {
  StandInTaskbar taskbar;
  WidgetProcess widget;
  // Enabled from the start: the first pass docks it and applies the settings,
  // which end with the theme ("auto" by default); the card's "ready" as it
  // loads applies them once more.
  ASSERT_TRUE(testing_win32::wait_until([&] {
    auto lines = widget.output_lines();
    return std::count(lines.begin(), lines.end(), "ready from tamsel") == 1 &&
           std::count(lines.begin(), lines.end(), "osthemeis: false") == 2;
  })) << widget.output();
  HWND window = widget.widget();
  EXPECT_EQ(GetAncestor(window, GA_PARENT), taskbar.tray());
  // Shown at 300 by the taskbar's 40, left of the notification area (the
  // pass that ends ApplySettings moves it once the frame is gone).
  EXPECT_TRUE(testing_win32::wait_until([&] {
    RECT rect{};
    GetWindowRect(window, &rect);
    return IsWindowVisible(window) && client_size(window).cx == 300 && client_size(window).cy == 40 &&
           rect.left == 1080 - 300;
  }));

  // The card's "ready": the widget's own reaction, nothing to forward to.
  std::size_t before = widget.output_lines().size();
  ASSERT_TRUE(widget.ui_request(R"({"action":"ready"})"));
  ASSERT_TRUE(testing_win32::wait_until([&] { return widget.output_lines(before).size() >= 3; }));
  EXPECT_EQ(widget.output_lines(before),
            (std::vector<std::string>{"ready from tamsel", "set visible true", "osthemeis: false"}));

  PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  PostMessageW(window, WM_RBUTTONUP, 0, 0);
  EXPECT_TRUE(testing_win32::wait_until([&] {
    auto lines = widget.output_lines(before);
    return std::count(lines.begin(), lines.end(), "right click") == 2;
  }));

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(widget.process().wait_for_exit(), 0u);
  for (const std::string& line : widget.output_lines())
    EXPECT_EQ(line.rfind("taskbar lyrics use wisp_addr: ", 0), std::string::npos) << line;
  EXPECT_EQ(widget.process().errors(), "");
}

TEST(Startup, AnAddressWithoutAHubEndsTheWidgetWithStatusOne) {
  const std::string address = R"(\\.\pipe\wisp-nobodylistenshere000000000000000)";
  WidgetProcess widget({address, "ignored"});
  EXPECT_EQ(widget.process().wait_for_exit(), 1u);
  EXPECT_EQ(widget.output(), "taskbar lyrics use wisp_addr: " + address + "\n");
  EXPECT_EQ(widget.process().errors(), "Error: " + wisp::os_error(2).text() + "\n");
  for (const std::string& line : widget.log())
    EXPECT_EQ(line.rfind("rs_tamsel_view", 0), std::string::npos) << "no window, no view: " << line;
}

}  // namespace
}  // namespace dockling
