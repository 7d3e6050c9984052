#include "context_menu/context_menu.hpp"

#include <string_view>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "context_menu/menu_command.hpp"
#include "main/settings.hpp"

namespace dockling {
namespace {

struct MenuEntry {
  const wchar_t* text;  // null for the separator
  UINT id;
  std::string_view checked_when;  // the SHOW_MODE that checks it; empty: never
};

constexpr MenuEntry menu_entries[] = {
    {L"Lyrics / Controls", 2, "both"},
    {L"Only Lyrics", 3, "lyrics"},
    {L"Only Controls", 4, "control"},
    {nullptr, 0, {}},
    {L"Hide Widget", 5, {}},
};

// One short read of SHOW_MODE: the lock is held for the comparison only.
bool show_mode_is(std::string_view mode) { return *SHOW_MODE().blocking_read() == mode; }

HMENU create_menu() {
  bool checked[3];
  for (int i = 0; i < 3; ++i) checked[i] = show_mode_is(menu_entries[i].checked_when);
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  UINT position = 0;
  for (const auto& entry : menu_entries) {
    UINT flags = MF_BYPOSITION;
    if (!entry.text) flags |= MF_SEPARATOR;
    if (position < 3 && checked[position]) flags |= MF_CHECKED;
    InsertMenuW(menu, position++, flags, entry.id, entry.text);
  }
  return menu;
}

}  // namespace

void open_context_menu(std::optional<wisp::PortHandle> target) {
  open_menu([target = std::move(target)](int command) {
    asio::co_spawn(RUNTIME().executor(), on_menu_command(target, command), asio::detached);
  });
}

void open_menu(MenuChoice on_choice) {
  start_menu_thread([on_choice = std::move(on_choice)](MenuSession& menu) { run_context_menu(on_choice, menu); });
}

void run_context_menu(const MenuChoice& on_choice, MenuSession& session) {
  HINSTANCE module = GetModuleHandleA(nullptr);
  if (!module) return;
  WNDCLASSA owner_class{};
  owner_class.lpfnWndProc = menu_owner_wndproc;
  owner_class.hInstance = module;
  owner_class.lpszClassName = "window";
  RegisterClassA(&owner_class);  // from the second menu on, it exists already
  HWND owner = CreateWindowExA(0, "window", "NOOP", 0, 0, 0, 32, 32, nullptr, nullptr, module, nullptr);
  POINT at{0, 0};
  GetCursorPos(&at);
  HMENU menu = create_menu();
  if (!menu) return;

  // From here on an end from outside reaches the menu's loop; one that came
  // earlier keeps the menu from opening.
  session.owner.store(owner);
  int command = 0;
  if (!session.ended.load()) {
    command = static_cast<int>(TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr));
  }
  session.owner.store(nullptr);
  DestroyMenu(menu);
  if (!session.ended.load()) on_choice(command);
}

LRESULT CALLBACK menu_owner_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace dockling
