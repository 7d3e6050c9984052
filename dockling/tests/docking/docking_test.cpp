// The docking pass against the stand-in taskbar (1280 pixels wide: the band
// from 48 to 1080, the notification area from 1080, task buttons 56 pixels
// apart from 48 on, each ending 2 pixels short) and the UI Automation stand-in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "attach/attach.hpp"
#include "attach/taskbar_state.hpp"
#include "support/stand_in_taskbar.hpp"
#include "windowing/event_loop.hpp"

namespace dockling {
namespace {

using testing::StandInTaskbar;

// The right edge of the last of n task buttons.
int buttons_right(int n) { return 48 + (n - 1) * 56 + 54; }

using Posts = std::vector<std::string>;

class Docking : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { taskbar_ = new StandInTaskbar(); }
  static void TearDownTestSuite() {
    delete taskbar_;
    taskbar_ = nullptr;
  }

  void SetUp() override {
    taskbar_->command("reset");
    windowing::WindowAttributes attributes;
    attributes.visible = false;
    attributes.decorations = false;
    attributes.inner_size = windowing::LogicalSize{300, 40};
    widget_ = std::move(windowing::Window::build(attributes)).value();
    // As the widget program leaves its window.
    SetWindowLongW(widget_->hwnd(), GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowLongW(widget_->hwnd(), GWL_EXSTYLE, 0);
    TASKBAR_HEIGHT().store(40);
    OVERLAPPING().store(-1);
  }

  void TearDown() override { DestroyWindow(widget_->hwnd()); }

  struct Pass {
    std::vector<std::string> posts;
    std::string printed;
  };

  // One pass; what it posted (up to a marker posted after it) and printed.
  Pass pass() {
    auto loop = std::move(windowing::EventLoop<UserEvent>::create()).value();
    auto proxy = loop.create_proxy();
    ::testing::internal::CaptureStdout();
    attach_to_taskbar(widget_, proxy);
    Pass result;
    result.printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(proxy.send_event(ShowContextMenu{}).ok());
    loop.run([&](windowing::Event<UserEvent> event, windowing::ControlFlow& flow) {
      auto* user = std::get_if<1>(&event);
      if (!user) return;
      if (std::holds_alternative<ShowContextMenu>(*user))
        flow.set_exit(0);
      else
        result.posts.push_back(std::holds_alternative<ApplySettings>(*user) ? "ApplySettings" : "other");
    });
    return result;
  }

  // The next pass, reading three task buttons, places the widget left of the
  // notification area, free of them, and applies that.
  void expect_placed_by_next_pass() {
    EXPECT_EQ(pass().posts, Posts{"ApplySettings"});
    EXPECT_EQ(OVERLAPPING().load(), 0);
    EXPECT_EQ(widget_rect().left, 780);
  }

  RECT widget_rect() const {
    RECT r{};
    GetWindowRect(widget_->hwnd(), &r);
    return r;
  }

  static StandInTaskbar* taskbar_;
  std::shared_ptr<windowing::Window> widget_;
};

StandInTaskbar* Docking::taskbar_ = nullptr;

TEST_F(Docking, FirstPassReparentsIntoTheTaskbarLeftOfTheNotificationArea) {
  Pass first = pass();
  EXPECT_EQ(GetAncestor(widget_->hwnd(), GA_PARENT), taskbar_->tray());
  RECT r = widget_rect();
  EXPECT_EQ(r.left, 1080 - 300);
  EXPECT_EQ(r.top, taskbar_->rect().top);
  EXPECT_EQ(OVERLAPPING().load(), 0);
  EXPECT_EQ(first.posts, Posts{"ApplySettings"});
  EXPECT_EQ(first.printed, "");

  Pass second = pass();
  EXPECT_EQ(second.posts, Posts{});
  EXPECT_EQ(second.printed, "");
  EXPECT_EQ(widget_rect().left, 780);
}

TEST_F(Docking, TaskButtonsReachingBeyondTheWidgetMakeItOverlap) {
  pass();
  taskbar_->command("buttons 14");
  ASSERT_GT(buttons_right(14), 780);
  EXPECT_EQ(pass().posts, Posts{"ApplySettings"});
  EXPECT_EQ(OVERLAPPING().load(), 1);
  EXPECT_EQ(pass().posts, Posts{});

  taskbar_->command("buttons 13");
  ASSERT_LT(buttons_right(13), 780);
  EXPECT_EQ(pass().posts, Posts{"ApplySettings"});
  EXPECT_EQ(OVERLAPPING().load(), 0);
}

TEST_F(Docking, AButtonEndingExactlyAtTheWidgetDoesNotOverlap) {
  taskbar_->command("buttons 13");
  // x = 1080 - width lands on the last button's right edge, then one short.
  widget_->set_inner_size({static_cast<double>(1080 - buttons_right(13)), 40});
  pass();
  EXPECT_EQ(widget_rect().left, buttons_right(13));
  EXPECT_EQ(OVERLAPPING().load(), 0);
  widget_->set_inner_size({static_cast<double>(1080 - buttons_right(13) + 1), 40});
  EXPECT_EQ(pass().posts, Posts{"ApplySettings"});
  EXPECT_EQ(OVERLAPPING().load(), 1);
}

TEST_F(Docking, AGrowingTaskbarIsPrintedStoredAndAppliedOnce) {
  pass();
  taskbar_->command("height 48");
  Pass grown = pass();
  EXPECT_EQ(grown.printed, "taskbar_height changed: 48\n");
  EXPECT_EQ(TASKBAR_HEIGHT().load(), 48);
  EXPECT_EQ(grown.posts, Posts{"ApplySettings"});
  EXPECT_EQ(pass().posts, Posts{});

  // Height and overlap change together: still one ApplySettings.
  taskbar_->command("height 40");
  taskbar_->command("buttons 14");
  Pass both = pass();
  EXPECT_EQ(both.printed, "taskbar_height changed: 40\n");
  EXPECT_EQ(both.posts, Posts{"ApplySettings"});
  EXPECT_EQ(OVERLAPPING().load(), 1);
}

// Without the notification area, "X" at 1200 is the limit unless a nearer
// child counts.
struct LimitCase {
  const char* child;
  int expected_left;
};

class DockingLimit : public Docking, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DockingLimit, TheNearestChildRightOfTheBandIsTheLimit) {
  taskbar_->command("notify off");
  taskbar_->command("child X 1200 40");
  taskbar_->command(GetParam().child);
  pass();
  EXPECT_EQ(widget_rect().left, GetParam().expected_left);
}

INSTANTIATE_TEST_SUITE_P(Children, DockingLimit,
                         ::testing::Values(LimitCase{"child d 1100 40", 900},    // "d" never limits
                                           LimitCase{"child dd 1100 40", 800},   // a longer name does
                                           LimitCase{"child Y 1080 40", 780},    // on the band's edge: right of it
                                           LimitCase{"child Y 1079 40", 900}));  // one pixel into the band: not

struct StillCase {
  const char* command;
  const char* why;
};

class DockingStill : public Docking, public ::testing::WithParamInterface<StillCase> {};

// The pass ends before moving anything, and the widget is kept out of sight
// (as when task buttons reach under it) until a pass places it again.
TEST_P(DockingStill, NothingMovesAndTheWidgetIsKeptOutOfSight) {
  pass();
  widget_->set_outer_position({100, 0});
  taskbar_->command(GetParam().command);
  taskbar_->command("height 44");
  RECT tray = taskbar_->rect();
  Pass still = pass();
  EXPECT_EQ(widget_rect().left, 100) << GetParam().why;
  EXPECT_EQ(OVERLAPPING().load(), 1) << GetParam().why;
  EXPECT_EQ(still.posts, Posts{"ApplySettings"}) << GetParam().why;
  // The height is stored all the same, once.
  EXPECT_EQ(still.printed, "taskbar_height changed: " + std::to_string(tray.bottom - tray.top) + "\n");
  Pass again = pass();
  EXPECT_EQ(again.printed, "");
  EXPECT_EQ(again.posts, Posts{}) << GetParam().why;

  taskbar_->command("reset");
  Pass placed = pass();
  EXPECT_EQ(widget_rect().left, 780) << GetParam().why;
  EXPECT_EQ(OVERLAPPING().load(), 0) << GetParam().why;
  EXPECT_EQ(placed.posts, Posts{"ApplySettings"}) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Cases, DockingStill,
                         ::testing::Values(StillCase{"band off", "no band container"},
                                           StillCase{"notify off", "no child right of the band"},
                                           StillCase{"edge left", "at the left edge, no child right of the band"},
                                           StillCase{"task-list off", "no task list window"}));

// A pass whose read of the task buttons fails (a button's window closing
// under it) learns nothing of the overlap: the widget stays where and as it
// was, shown or hidden, until a pass reads them again. A new height is still
// applied.
TEST_F(Docking, APassThatCannotReadTheTaskButtonsLeavesTheWidgetAsItWas) {
  pass();
  widget_->set_outer_position({100, 0});
  taskbar_->command("unreadable 1");
  taskbar_->command("height 44");
  Pass unread = pass();
  EXPECT_EQ(widget_rect().left, 100);
  EXPECT_EQ(OVERLAPPING().load(), 0);
  EXPECT_EQ(unread.printed, "taskbar_height changed: 44\n");
  EXPECT_EQ(unread.posts, Posts{"ApplySettings"});
  EXPECT_EQ(pass().posts, Posts{});

  taskbar_->command("unreadable 0");
  taskbar_->command("buttons 14");
  EXPECT_EQ(pass().posts, Posts{"ApplySettings"});
  ASSERT_EQ(OVERLAPPING().load(), 1);
  taskbar_->command("unreadable 1");
  taskbar_->command("buttons 3");
  EXPECT_EQ(pass().posts, Posts{});
  EXPECT_EQ(OVERLAPPING().load(), 1);

  taskbar_->command("unreadable 0");
  expect_placed_by_next_pass();
}

// Until a pass has placed the widget, one that cannot read the task buttons
// finds no place for it: made a child of the taskbar where it stood, over
// the start of the taskbar, it is kept out of sight there. The first pass
// that reads them places it and shows it.
TEST_F(Docking, UntilAPassHasPlacedTheWidgetOneThatCannotReadKeepsItOutOfSight) {
  taskbar_->command("unreadable 1");
  Pass first = pass();
  EXPECT_EQ(GetAncestor(widget_->hwnd(), GA_PARENT), taskbar_->tray());
  EXPECT_EQ(OVERLAPPING().load(), 1);
  EXPECT_EQ(first.posts, Posts{"ApplySettings"});
  EXPECT_EQ(pass().posts, Posts{});
  EXPECT_EQ(OVERLAPPING().load(), 1);

  taskbar_->command("unreadable 0");
  expect_placed_by_next_pass();
}

}  // namespace
}  // namespace dockling
