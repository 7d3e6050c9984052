#include "layout.hpp"

#include <set>

namespace taskbar {
namespace {

struct Windows {
  HWND tray = nullptr;
  HWND band = nullptr;
  HWND task_switcher = nullptr;
  HWND task_list = nullptr;
  HWND notify = nullptr;
  std::vector<HWND> buttons;
  std::vector<HWND> extras;
};

Windows& windows() {
  static Windows w;
  return w;
}

void register_class(const wchar_t* name, COLORREF colour) {
  static std::set<std::wstring> registered;
  if (!registered.insert(name).second) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(colour);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

HWND child(const wchar_t* class_name, HWND parent) {
  register_class(class_name, RGB(60, 60, 70));
  return CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

int screen_width() { return GetSystemMetrics(SM_CXSCREEN); }
int screen_height() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace

HWND build(const Shape& shape) {
  Windows& w = windows();
  register_class(L"Shell_TrayWnd", RGB(32, 32, 40));
  w.tray = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                           0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (shape.band) {
    w.band = child(L"ReBarWindow32", w.tray);
    w.task_switcher = child(L"MSTaskSwWClass", w.band);
    w.task_list = child(L"MSTaskListWClass", w.task_switcher);
  }
  w.notify = child(L"TrayNotifyWnd", w.tray);
  apply(w.tray, shape);
  ShowWindow(w.tray, SW_SHOWNOACTIVATE);
  return w.tray;
}

void apply(HWND tray, const Shape& shape) {
  Windows& w = windows();
  int width = screen_width();
  int height = shape.height;
  int notify_left = width - notify_width;
  SetWindowPos(tray, HWND_TOPMOST, 0, screen_height() - height, width, height, SWP_NOACTIVATE);
  if (w.band) {
    int band_width = notify_left - band_left;
    MoveWindow(w.band, band_left, 0, band_width, height, TRUE);
    MoveWindow(w.task_switcher, 0, 0, band_width, height, TRUE);
    MoveWindow(w.task_list, 0, 0, band_width, height, TRUE);
    while (static_cast<int>(w.buttons.size()) > shape.buttons) {
      DestroyWindow(w.buttons.back());
      w.buttons.pop_back();
    }
    while (static_cast<int>(w.buttons.size()) < shape.buttons) w.buttons.push_back(child(L"TaskButton", w.task_list));
    for (std::size_t i = 0; i < w.buttons.size(); ++i)
      MoveWindow(w.buttons[i], static_cast<int>(i) * button_width + 2, 2, button_width - 4, height - 4, TRUE);
  }
  MoveWindow(w.notify, notify_left, 0, notify_width, height, TRUE);
  for (std::size_t i = w.extras.size(); i < shape.extra_children.size(); ++i)
    w.extras.push_back(child(shape.extra_children[i].class_name.c_str(), tray));
  for (std::size_t i = 0; i < w.extras.size(); ++i)
    MoveWindow(w.extras[i], shape.extra_children[i].left, 0, shape.extra_children[i].width, height, TRUE);
}

}  // namespace taskbar
