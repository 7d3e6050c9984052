#include "layout.hpp"

#include <set>

#include "unreadable.hpp"

namespace taskbar {
namespace {

std::vector<HWND>& own_children() {
  // Lists only the tray's direct children made by apply; destroying them also takes their
  // descendants, while other windows in the tray stay.
  static std::vector<HWND> children;
  return children;
}

void register_class(const wchar_t* name, COLORREF colour) {
  static std::set<std::wstring> registered;
  // Each class name is registered once per process, keeping the colour of its first registration.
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
  set_unreadable(tray, shape.unreadable);
  ShowWindow(tray, SW_SHOWNOACTIVATE);
  return tray;
}

void apply(HWND tray, const Shape& shape) {
  for (HWND old : own_children()) DestroyWindow(old);
  own_children().clear();
  bool left = shape.edge == Edge::left;
  int length = GetSystemMetrics(left ? SM_CYSCREEN : SM_CXSCREEN);
  int across = shape.height;
  // A span along the taskbar, across all of it, as a rectangle of the window.
  auto along = [&](HWND parent, const wchar_t* class_name, int from, int size) {
    // At the left edge the axes swap: from and size run down the screen and across runs sideways.
    return left ? child(class_name, parent, 0, from, across, size) : child(class_name, parent, from, 0, size, across);
  };
  // E.g. on a 1920-pixel-wide screen the notification area starts at 1720 and the band spans 48 to
  // 1720, 1672 pixels.
  int notify_from = length - notify_width;
  if (left)
    SetWindowPos(tray, HWND_TOPMOST, 0, 0, across, length, SWP_NOACTIVATE);
  else
    SetWindowPos(tray, HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) - across, length, across, SWP_NOACTIVATE);
  if (shape.band) {
    int band_length = notify_from - band_left;
    HWND band = along(tray, L"ReBarWindow32", band_left, band_length);
    own_children().push_back(band);
    if (shape.task_list) {
      HWND task_switcher = along(band, L"MSTaskSwWClass", 0, band_length);
      HWND task_list = along(task_switcher, L"MSTaskListWClass", 0, band_length);
      for (int i = 0; i < shape.buttons; ++i) {
        // Button i sits at i*56 along, inset 2 pixels each side, so button 1 starts at 58 and is
        // 52 long.
        if (left)
          child(L"TaskButton", task_list, 2, i * button_width + 2, across - 4, button_width - 4);
        else
          child(L"TaskButton", task_list, i * button_width + 2, 2, button_width - 4, across - 4);
      }
    }
  }
  if (shape.notify) own_children().push_back(along(tray, L"TrayNotifyWnd", notify_from, notify_width));
  for (const ExtraChild& extra : shape.extra_children)
    own_children().push_back(along(tray, extra.class_name.c_str(), extra.left, extra.width));
}

void set_unreadable(HWND tray, int every) {
  // The count is stored as the property's handle value; zero or negative removes the property.
  if (every > 0)
    SetPropW(tray, uia_stand_in::unreadable_property, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(every)));
  else
    RemovePropW(tray, uia_stand_in::unreadable_property);
}

}  // namespace taskbar
