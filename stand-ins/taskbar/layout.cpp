#include "layout.hpp"

#include <set>

namespace taskbar {
namespace {

std::vector<HWND>& own_children() {
  static std::vector<HWND> children;
  return children;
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

HWND child(const wchar_t* class_name, HWND parent, int x, int y, int width, int height) {
  register_class(class_name, RGB(60, 60, 70));
  return CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width, height, parent,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

HWND build(const Shape& shape) {
  register_class(L"Shell_TrayWnd", RGB(32, 32, 40));
  HWND tray = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP | WS_CLIPCHILDREN, 0,
                              0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  apply(tray, shape);
  ShowWindow(tray, SW_SHOWNOACTIVATE);
  return tray;
}

void apply(HWND tray, const Shape& shape) {
  for (HWND old : own_children()) DestroyWindow(old);
  own_children().clear();
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = shape.height;
  int notify_left = width - notify_width;
  SetWindowPos(tray, HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) - height, width, height, SWP_NOACTIVATE);
  if (shape.band) {
    int band_width = notify_left - band_left;
    HWND band = child(L"ReBarWindow32", tray, band_left, 0, band_width, height);
    own_children().push_back(band);
    if (shape.task_list) {
      HWND task_switcher = child(L"MSTaskSwWClass", band, 0, 0, band_width, height);
      HWND task_list = child(L"MSTaskListWClass", task_switcher, 0, 0, band_width, height);
      for (int i = 0; i < shape.buttons; ++i)
        child(L"TaskButton", task_list, i * button_width + 2, 2, button_width - 4, height - 4);
    }
  }
  if (shape.notify) own_children().push_back(child(L"TrayNotifyWnd", tray, notify_left, 0, notify_width, height));
  for (const ExtraChild& extra : shape.extra_children)
    own_children().push_back(child(extra.class_name.c_str(), tray, extra.left, 0, extra.width, height));
}

}  // namespace taskbar
