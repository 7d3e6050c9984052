#pragma once
// The widget's right-click menu: the three show modes and "Hide Widget", on a
// thread of its own with an invisible owner window, the check mark following
// SHOW_MODE.

#include <functional>
#include <optional>

#include <windows.h>

#include "context_menu/menu_thread.hpp"
#include "wisp/client.hpp"

namespace dockling {

// What a choice does, given the command id that the menu returned (0 when it
// closed by itself without one); called on the menu thread as it returns,
// never for a menu ended from outside.
using MenuChoice = std::function<void(int command)>;

// Ends any recorded menu, then opens a new one on its own thread whose choice
// goes to the target (the host application's port; absent without a hub) by
// a task on RUNTIME.
void open_context_menu(std::optional<wisp::PortHandle> target);

// The same with any handling of the choice.
void open_menu(MenuChoice on_choice);

// The body of a menu thread.
void run_context_menu(const MenuChoice& on_choice, MenuSession& menu);

LRESULT CALLBACK menu_owner_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace dockling
