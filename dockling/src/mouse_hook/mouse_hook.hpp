#pragma once
// The low-level mouse hook that feeds the view with the mouse input over it
// while the widget sits in the taskbar, keeps right clicks inside it away
// from the taskbar, and closes the context menu on button presses; and the
// view's subclass procedure, which lets only the hook's leave notices through.
// Input counts as over the view only where no other window covers it.

#include <optional>

#include <windows.h>

namespace dockling {

// Per-thread values. HOOK_WINDOW and HOVERING belong to the hook thread,
// PREVIOUS_WNDPROC to the thread that installed the hook (the view's).
std::optional<HWND>& HOOK_WINDOW();
WNDPROC& PREVIOUS_WNDPROC();
bool& HOVERING();

// Subclasses the view window and starts the hook thread. Once, on the thread
// that owns the view window.
void install_mouse_hook(HWND view);

// The hook thread's body: installs the hook and runs its message loop.
[[noreturn]] void mouse_hook_thread(HWND view);

LRESULT CALLBACK mouse_hook_proc(int code, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK view_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The enter and leave notices, each at most once per crossing. WPARAM 1 marks
// a leave notice as the hook's.
void notify_hover(HWND view);
void notify_leave(HWND view);

}  // namespace dockling
