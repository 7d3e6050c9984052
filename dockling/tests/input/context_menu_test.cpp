// The context menu's thread on its own: entries, position, choosing with the
// mouse, and ending it from outside at once, later, and before it opens.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "context_menu/context_menu.hpp"
#include "main/settings.hpp"
#include "support/menu_window.hpp"
#include "support/send_input.hpp"
#include "win32/wait.hpp"

namespace dockling {
namespace {

using namespace std::chrono_literals;
using testing::menu_entries;
using testing::menu_owners;
using testing::visible_menu_window;
using testing::wait_for_menu_window;
using testing_win32::wait_until;

void set_show_mode(const std::string& mode) { *SHOW_MODE().blocking_write() = mode; }

class ContextMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorPos(400, 400);
    choices_ = 0;
    last_choice_ = -1;
  }
  void TearDown() override {
    close_context_menu(true);
    EXPECT_TRUE(wait_until([] { return !visible_menu_window() && menu_owners() == 0; }));
    set_show_mode("both");
  }

  void open() {
    open_menu([this](int command) {
      last_choice_ = command;
      ++choices_;
      if (command != 0) ++chosen_;
    });
  }

  HWND open_and_wait() {
    open();
    HWND window = wait_for_menu_window();
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Once the menu thread has returned.
  bool ended() { return wait_until([] { return !visible_menu_window() && menu_owners() == 0; }); }

  std::atomic<int> choices_{0};
  std::atomic<int> last_choice_{-1};
  std::atomic<int> chosen_{0};  // choices other than 0
};

TEST_F(ContextMenu, EntriesAndCheckMarksFollowTheShowMode) {
  struct Case {
    const char* mode;
    int checked;  // position, or -1 for none
  } cases[] = {{"both", 0}, {"lyrics", 1}, {"control", 2}, {"Both", -1}, {"", -1}};
  for (const auto& c : cases) {
    set_show_mode(c.mode);
    HWND window = open_and_wait();
    ASSERT_NE(window, nullptr) << c.mode;
    auto entries = menu_entries(window);
    ASSERT_EQ(entries.size(), 5u) << c.mode;
    const wchar_t* texts[] = {L"Lyrics / Controls", L"Only Lyrics", L"Only Controls", L"", L"Hide Widget"};
    const UINT ids[] = {2, 3, 4, 0, 5};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(entries[i].text, texts[i]) << c.mode << " " << i;
      EXPECT_EQ(entries[i].id, ids[i]) << c.mode << " " << i;
      EXPECT_EQ(entries[i].checked, i == c.checked) << c.mode << " " << i;
      EXPECT_EQ(entries[i].separator, i == 3) << c.mode << " " << i;
    }
    close_context_menu(true);
    ASSERT_TRUE(ended()) << c.mode;
  }
  EXPECT_EQ(choices_, 0);
}

TEST_F(ContextMenu, OpensUpwardsFromTheCursor) {
  HWND window = open_and_wait();
  ASSERT_NE(window, nullptr);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.bottom, 400);
}

TEST_F(ContextMenu, AnImmediateCloseEndsItWithoutAChoice) {
  ASSERT_NE(open_and_wait(), nullptr);
  close_context_menu(true);
  EXPECT_TRUE(ended());
  EXPECT_EQ(choices_, 0);
  EXPECT_EQ(MENU_THREAD().load(), nullptr);
}

TEST_F(ContextMenu, ADelayedCloseEndsItHalfASecondLater) {
  ASSERT_NE(open_and_wait(), nullptr);
  auto start = std::chrono::steady_clock::now();
  close_context_menu(false);
  EXPECT_EQ(MENU_THREAD().load(), nullptr) << "taken out at once";
  EXPECT_NE(visible_menu_window(), nullptr);
  ASSERT_TRUE(ended());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 450ms);
  EXPECT_EQ(choices_, 0);
}

TEST_F(ContextMenu, OpeningAgainEndsTheOpenMenuFirst) {
  ASSERT_NE(open_and_wait(), nullptr);
  HWND first_owner = FindWindowA("window", "NOOP");
  open();
  // The first menu's thread returns; the second menu shows.
  EXPECT_TRUE(wait_until([&] {
    return !IsWindow(first_owner) && menu_owners() == 1 && visible_menu_window() != nullptr;
  }));
  EXPECT_EQ(choices_, 0);
}

TEST_F(ContextMenu, AChoiceIsHandedOverAsTheThreadReturns) {
  HWND window = open_and_wait();
  ASSERT_NE(window, nullptr);
  RECT entry = testing::menu_entry_rect(window, 1);  // "Only Lyrics"
  ASSERT_LT(entry.left, entry.right);
  testing::move_mouse_to({(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2});
  testing::click_left();
  ASSERT_TRUE(ended());
  EXPECT_EQ(choices_, 1);
  EXPECT_EQ(last_choice_, 3);
}

TEST_F(ContextMenu, ManyQuickOpensAndClosesLeaveNothingHeld) {
  for (int i = 0; i < 20; ++i) {
    open();
    close_context_menu(i % 2 == 0);
  }
  // The delayed closes have ended their menus by now or will shortly. A menu
  // may close by itself while another one opens, but none chose anything.
  ASSERT_TRUE(ended());
  EXPECT_EQ(chosen_, 0);
  // No lock is left held, and a menu still opens and closes.
  auto writer = std::async(std::launch::async, [] { set_show_mode("both"); });
  EXPECT_EQ(writer.wait_for(testing_win32::default_deadline), std::future_status::ready);
  ASSERT_NE(open_and_wait(), nullptr);
  close_context_menu(true);
  EXPECT_TRUE(ended());
}

}  // namespace
}  // namespace dockling
