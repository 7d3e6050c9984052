// The stand-in's views: a plain child window inside the window the view is
// attached to, which also takes the tests' UI calls (see tamsel_stand_in.hpp).

#include <charconv>
#include <cstdio>
#include <string>

#include "bridge.hpp"
#include "call_log.hpp"
#include "tamsel_stand_in.hpp"

namespace tamsel_stand_in {
namespace {

struct View {
  TamselViewClientRecord* client = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  HWND window = nullptr;
};

View* as_view(TamselViewHandle handle) { return reinterpret_cast<View*>(handle); }

// "MODULE\nMETHOD\nARGUMENT"
LRESULT ui_call(const COPYDATASTRUCT& data) {
  std::string text(static_cast<const char*>(data.lpData), data.cbData);
  auto first = text.find('\n');
  auto second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return 0;
  return call_method(text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1))
             ? 1
             : 0;
}

LRESULT CALLBACK view_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    return data->dwData == call_tag ? ui_call(*data) : 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

const wchar_t* view_class() {
  static const wchar_t* name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = view_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"TamselStandInView";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

std::string number_text(double number) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string(buffer, end);
}

std::string hex_prefix(const std::uint8_t* data, std::size_t length) {
  std::string out;
  char digits[3];
  for (std::size_t i = 0; i < length && i < 8; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", data[i]);
    out += digits;
  }
  return out;
}

}  // namespace
}  // namespace tamsel_stand_in

using namespace tamsel_stand_in;

extern "C" {

TamselViewHandle rs_tamsel_view_create(TamselViewClientRecord* client, std::uint32_t width, std::uint32_t height) {
  log_call("rs_tamsel_view_create " + std::to_string(width) + " " + std::to_string(height));
  return reinterpret_cast<TamselViewHandle>(new View{client, width, height, nullptr});
}

void rs_tamsel_view_attach_to(TamselViewHandle handle, HWND window) {
  log_call("rs_tamsel_view_attach_to " + handle_text(window));
  View& view = *as_view(handle);
  view.window = CreateWindowExW(0, view_class(), L"", WS_CHILD | WS_VISIBLE, 0, 0, static_cast<int>(view.width),
                                static_cast<int>(view.height), window, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void rs_tamsel_view_update_size(TamselViewHandle handle, std::uint32_t width, std::uint32_t height,
                                double scale_factor) {
  log_call("rs_tamsel_view_update_size " + std::to_string(width) + " " + std::to_string(height) + " " +
           number_text(scale_factor));
  View& view = *as_view(handle);
  view.width = width;
  view.height = height;
  if (view.window) MoveWindow(view.window, 0, 0, static_cast<int>(width), static_cast<int>(height), TRUE);
}

void rs_tamsel_view_load_template_from_data(TamselViewHandle, const std::uint8_t* data, std::size_t length) {
  log_call("rs_tamsel_view_load_template_from_data " + std::to_string(length) + " " + hex_prefix(data, length));
}

HWND rs_tamsel_view_get_native_handle(TamselViewHandle handle) {
  HWND window = as_view(handle)->window;
  log_call("rs_tamsel_view_get_native_handle " + handle_text(window));
  return window;
}

void rs_tamsel_view_on_enter_foreground(TamselViewHandle) { log_call("rs_tamsel_view_on_enter_foreground"); }

void rs_tamsel_view_send_global_event(TamselViewHandle, const char* name, const char* parameters) {
  log_call(std::string("rs_tamsel_view_send_global_event ") + name + " " + loggable(parameters));
}

}  // extern "C"
