#include "context_menu/menu_thread.hpp"

#include <chrono>
#include <system_error>
#include <thread>

namespace dockling {

std::atomic<std::shared_ptr<MenuSession>>& MENU_THREAD() {
  static std::atomic<std::shared_ptr<MenuSession>> recorded;
  return recorded;
}

void end_menu(MenuSession& menu) {
  menu.ended.store(true);
  // The default window procedure of the owner cancels the menu on this
  // message, from within the menu's own loop.
  if (HWND owner = menu.owner.load()) PostMessageW(owner, WM_CANCELMODE, 0, 0);
}

void close_context_menu(bool immediate) {
  std::shared_ptr<MenuSession> menu = MENU_THREAD().exchange(nullptr);
  if (!menu) return;
  if (immediate) {
    end_menu(*menu);
    return;
  }
  try {
    std::thread(kill_menu_thread_later, menu).detach();
  } catch (const std::system_error&) {
    end_menu(*menu);  // no thread to wait with: end it now rather than never
  }
}

void kill_menu_thread_later(std::shared_ptr<MenuSession> menu) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  end_menu(*menu);
}

void start_menu_thread(std::function<void(MenuSession&)> body) {
  if (std::shared_ptr<MenuSession> old = MENU_THREAD().exchange(nullptr)) end_menu(*old);
  auto menu = std::make_shared<MenuSession>();
  try {
    std::thread([menu, body = std::move(body)] { body(*menu); }).detach();
  } catch (const std::system_error&) {
    return;  // no menu this time
  }
  MENU_THREAD().exchange(menu);
}

}  // namespace dockling
