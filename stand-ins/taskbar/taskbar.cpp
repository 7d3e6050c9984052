// The stand-in taskbar: "Shell_TrayWnd" at the bottom of the screen (or at
// its left edge) holding "ReBarWindow32" -> "MSTaskSwWClass" ->
// "MSTaskListWClass" -> task buttons, and the notification area after the
// band.
//
// Usage: taskbar.exe [COMMAND]...   each argument one command of commands.hpp,
// for instance "height 48"
// Prints "ready " and the tray window's handle once it stands, and a line
// for each UI Automation read that it made fail; runs until its window is
// closed.

#include <cstdio>
#include <string>

#include <windows.h>

#include "commands.hpp"
#include "layout.hpp"
#include "unreadable.hpp"
#include "wisp/wide.hpp"

namespace {

taskbar::Shape& shape() {
  static taskbar::Shape s;
  return s;
}

WNDPROC default_tray_proc = nullptr;

LRESULT CALLBACK tray_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (data->dwData != taskbar::command_tag) return 0;
    std::string_view command(static_cast<const char*>(data->lpData), data->cbData);
    taskbar::Shape before = shape();
    if (!taskbar::apply_command(shape(), command)) return 0;
    // A command that changes nothing of the windows (a reset of an unchanged
    // taskbar, failing reads) leaves them as they are, so a widget docked
    // there stays put: a docking pass meanwhile would find no place.
    taskbar::set_unreadable(hwnd, shape().unreadable);
    before.unreadable = shape().unreadable;
    if (!(shape() == before)) taskbar::apply(hwnd, shape());
    return 1;
  }
  if (message == uia_stand_in::read_failed_message()) {
    std::printf("rectangle read failed\n");
    std::fflush(stdout);
    return 0;
  }
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return CallWindowProcW(default_tray_proc, hwnd, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!taskbar::apply_command(shape(), wisp::narrow(argv[i]))) {
      std::fprintf(stderr, "taskbar: unknown command %s\n", wisp::narrow(argv[i]).c_str());
      return 2;
    }
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  HWND tray = taskbar::build(shape());
  default_tray_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(tray, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tray_proc)));
  std::printf("ready %lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(tray)));
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
