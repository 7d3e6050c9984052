// The widget program's start: alone without a hub address, waiting for a
// busy pipe, and ending on an address that it cannot open.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "support/stand_in_taskbar.hpp"
#include "support/widget_process.hpp"
#include "win32/busy_pipe.hpp"
#include "win32/result.hpp"
#include "wisp/message.hpp"
#include "wisp/os_error.hpp"
#include "wisp/pipe_client.hpp"

namespace dockling {
namespace {

using testing::client_size;
using testing::StandInTaskbar;
using testing::WidgetProcess;
using testing_win32::BusyPipe;
using testing_win32::succeeded;

std::string pipe_address(const std::string& what) {
  return R"(\\.\pipe\wisp-)" + what + "-" + std::to_string(GetCurrentProcessId());
}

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

// A pipe on which no instance listens when the widget opens it, as the
// hub's for a moment after another client's connection: the widget waits
// and joins the next instance, made a little later.
TEST(Startup, TheWidgetWaitsForABusyPipeAndJoinsIt) {
  const std::string address = pipe_address("busy-then-free");
  auto busy = BusyPipe::make(address);
  ASSERT_TRUE(succeeded(busy));
  WidgetProcess widget({address});
  // Printed right before the widget opens the pipe.
  ASSERT_TRUE(widget.wait_for_output("taskbar lyrics use wisp_addr: " + address + "\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto next = (*busy)->listen_again();
  ASSERT_TRUE(succeeded(next));
  EXPECT_EQ((*next)->next_line(), wisp::Message{wisp::RegisterPort{"LyricWidgetProgram"}}.to_line());
  EXPECT_TRUE(widget.process().running()) << widget.process().errors();
}

// No pipe of that name, and a pipe whose only instance stays taken: the
// first fails at once, the second once the widget has waited for an
// instance in vain. Either way nothing but the error follows.
TEST(Startup, AnAddressThatCannotBeOpenedEndsTheWidgetWithStatusOne) {
  struct Case {
    std::string address;
    bool busy;
    DWORD error;
  };
  const Case cases[] = {
      {R"(\\.\pipe\wisp-nobodylistenshere000000000000000)", false, ERROR_FILE_NOT_FOUND},
      {pipe_address("busy-for-good"), true, ERROR_PIPE_BUSY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::unique_ptr<BusyPipe> busy;
    if (c.busy) {
      auto made = BusyPipe::make(c.address);
      ASSERT_TRUE(succeeded(made));
      busy = std::move(*made);
    }
    const auto started = std::chrono::steady_clock::now();
    WidgetProcess widget({c.address, "ignored"});
    EXPECT_EQ(widget.process().wait_for_exit(30000), 1u);
    if (c.busy) {
      // Its wait starts after this test's clock did; a little margin for
      // the clocks' resolution.
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      EXPECT_GE(waited.count(), (wisp::busy_pipe_wait - std::chrono::milliseconds(100)).count())
          << "it gave up without waiting for an instance";
    }
    EXPECT_EQ(widget.output(), "taskbar lyrics use wisp_addr: " + c.address + "\n");
    EXPECT_EQ(widget.process().errors(), "Error: " + wisp::os_error(c.error).text() + "\n");
    for (const std::string& line : widget.log())
      EXPECT_EQ(line.rfind("rs_tamsel_view", 0), std::string::npos) << "no window, no view: " << line;
  }
}

}  // namespace
}  // namespace dockling
