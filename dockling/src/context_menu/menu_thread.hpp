#pragma once
// The context menu's thread, one at a time, and how it is ended from outside:
// the recorded menu is taken out of MENU_THREAD by one atomic exchange, and
// only the party that took it ends it. Ending a menu ends its modal loop (a
// cancel message to its owner window), so that its thread returns normally
// and releases everything it holds; a menu ended before its loop started
// never opens.

#include <atomic>
#include <functional>
#include <memory>

#include <windows.h>

namespace dockling {

// One menu thread, as those who may end it see it.
struct MenuSession {
  std::atomic<bool> ended{false};
  // The owner window while the menu may be tracked; null before and after.
  std::atomic<HWND> owner{nullptr};
};

// The most recently started menu thread that nobody has ended yet (it may
// have returned by itself); empty at first.
std::atomic<std::shared_ptr<MenuSession>>& MENU_THREAD();

// Ends the menu's modal loop if it runs, or keeps it from opening.
void end_menu(MenuSession& menu);

// Takes the recorded menu out and ends it: at once, or 500 ms later from a
// thread of its own.
void close_context_menu(bool immediate);

// The delayed close: 500 ms, then the end. No effect on a menu that has
// returned by then.
void kill_menu_thread_later(std::shared_ptr<MenuSession> menu);

// Ends the recorded menu at once, starts `body` on a new detached thread and
// records it.
void start_menu_thread(std::function<void(MenuSession&)> body);

}  // namespace dockling
