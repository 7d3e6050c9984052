// The stand-in's views: a child window inside the window the view is
// attached to, running the loaded page (the card) in the page host. The
// window draws the page, turns the mouse messages sent to it into the page's
// pointer input, and takes the tests' UI calls (see tamsel_stand_in.hpp).
// What it draws is told in the call log and, when asked, saved as a picture.
// Like the framework's view in the taskbar, it takes no mouse input of its
// own: hit-testing passes through it, and only what is sent to it (by the
// widget's mouse hook) reaches the page.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge.hpp"
#include "call_log.hpp"
#include "canvas/canvas.hpp"
#include "tamsel_page/page.hpp"
#include "tamsel_stand_in.hpp"

namespace tamsel_stand_in {
namespace {

struct View {
  TamselViewClientRecord* client = nullptr;
  tamsel_page::Viewport viewport;
  HWND window = nullptr;
  std::unique_ptr<tamsel_page::Page> page;
  // The texts of the last drawing that could be seen.
  std::vector<std::string> shown;
};

View* as_view(TamselViewHandle handle) { return reinterpret_cast<View*>(handle); }

// What the page reports back that no caller takes goes to the call log.
void log_failure(const wisp::Result<void>& done) {
  if (!done) log_call("page-error " + loggable(done.error().report()));
}

std::unique_ptr<tamsel_page::Page> make_page(View& view) {
  auto page = tamsel_page::Page::create({
      [](const tamsel_page::NativeCall& call) {
        return call_method(call.module, call.method, call.arguments).value_or(tamsel_page::NativeResult{});
      },
      [](const std::string& line) { log_call("console " + loggable(line)); },
      [&view] {
        if (view.window) InvalidateRect(view.window, nullptr, FALSE);
      },
  });
  if (!page) {
    log_call("page-error " + loggable(page.error().report()));
    return nullptr;
  }
  return std::move(*page);
}

// "MODULE\nMETHOD\nARGUMENT"
LRESULT ui_call(const COPYDATASTRUCT& data) {
  std::string text(static_cast<const char*>(data.lpData), data.cbData);
  auto first = text.find('\n');
  auto second = first == std::string::npos ? first : text.find('\n', first + 1);
  if (second == std::string::npos) return 0;
  return call_method(text.substr(0, first), text.substr(first + 1, second - first - 1), {text.substr(second + 1)})
             ? 1
             : 0;
}

POINT point_of(LPARAM lparam) {
  return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

// A neutral grey, on which both of the card's foreground colours show.
constexpr COLORREF background = RGB(128, 128, 128);

// Where each drawing is saved, when TAMSEL_STAND_IN_PICTURE names a file.
const std::optional<std::filesystem::path>& picture_path() {
  static const std::optional<std::filesystem::path> path = []() -> std::optional<std::filesystem::path> {
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"TAMSEL_STAND_IN_PICTURE", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return std::filesystem::path(buffer);
  }();
  return path;
}

// Written beside the picture and then moved over it, so that a reader (or a
// process ended mid-write) never leaves half a picture.
void save_picture(const testing_canvas::Canvas& canvas, const std::filesystem::path& path) {
  std::filesystem::path part = path;
  part += L".part";
  if (canvas.write_bmp(part)) MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& text : texts) out += (out.empty() ? "" : " | ") + text;
  return out;
}

// Drawn into a bitmap first: the window and the picture show the same pixels.
void paint(HWND hwnd, View* view) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  testing_canvas::Canvas canvas(std::max(1L, client.right), std::max(1L, client.bottom), background);
  std::vector<std::string> shown;
  if (view && view->page) shown = view->page->paint(canvas.dc());
  BitBlt(dc, 0, 0, canvas.width(), canvas.height(), canvas.dc(), 0, 0, SRCCOPY);
  EndPaint(hwnd, &ps);
  if (!view) return;
  if (shown != view->shown) {
    view->shown = shown;
    log_call("painted " + loggable(joined(shown)));
  }
  if (picture_path()) save_picture(canvas, *picture_path());
}

// Mouse messages as the page's pointer input; false for other messages.
bool pointer_input(tamsel_page::Page& page, UINT message, LPARAM lparam) {
  using tamsel_page::Press;
  switch (message) {
    case WM_MOUSEMOVE: log_failure(page.hover(point_of(lparam))); return true;
    case WM_MOUSELEAVE: log_failure(page.hover(std::nullopt)); return true;
    case WM_LBUTTONDOWN: log_failure(page.press(Press::down, point_of(lparam), 1)); return true;
    case WM_LBUTTONUP: log_failure(page.press(Press::up, point_of(lparam), 1)); return true;
    case WM_RBUTTONDOWN: log_failure(page.press(Press::down, point_of(lparam), 2)); return true;
    case WM_RBUTTONUP: log_failure(page.press(Press::up, point_of(lparam), 2)); return true;
    default: return false;
  }
}

LRESULT CALLBACK view_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, view); return 0;
    case WM_COPYDATA: {
      auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      return data->dwData == call_tag ? ui_call(*data) : 0;
    }
  }
  if (view && view->page && pointer_input(*view->page, message, lparam)) return 0;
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
  auto* view = new View{client, {width, height, 1.0}, nullptr, nullptr, {}};
  view->page = make_page(*view);
  return reinterpret_cast<TamselViewHandle>(view);
}

void rs_tamsel_view_attach_to(TamselViewHandle handle, HWND window) {
  log_call("rs_tamsel_view_attach_to " + handle_text(window));
  View& view = *as_view(handle);
  view.window = CreateWindowExW(0, view_class(), L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                static_cast<int>(view.viewport.width), static_cast<int>(view.viewport.height), window,
                                nullptr, GetModuleHandleW(nullptr), &view);
}

void rs_tamsel_view_update_size(TamselViewHandle handle, std::uint32_t width, std::uint32_t height,
                                double scale_factor) {
  log_call("rs_tamsel_view_update_size " + std::to_string(width) + " " + std::to_string(height) + " " +
           number_text(scale_factor));
  View& view = *as_view(handle);
  view.viewport = {width, height, scale_factor};
  if (view.page) view.page->set_viewport(view.viewport);
  if (view.window) MoveWindow(view.window, 0, 0, static_cast<int>(width), static_cast<int>(height), TRUE);
}

void rs_tamsel_view_load_template_from_data(TamselViewHandle handle, const std::uint8_t* data, std::size_t length) {
  log_call("rs_tamsel_view_load_template_from_data " + std::to_string(length) + " " + hex_prefix(data, length));
  View& view = *as_view(handle);
  if (!view.page) return;
  for (const auto& module : registered_modules()) log_failure(view.page->register_module(module.name, module.methods));
  log_failure(view.page->load({data, length}));
}

HWND rs_tamsel_view_get_native_handle(TamselViewHandle handle) {
  HWND window = as_view(handle)->window;
  log_call("rs_tamsel_view_get_native_handle " + handle_text(window));
  return window;
}

void rs_tamsel_view_on_enter_foreground(TamselViewHandle) { log_call("rs_tamsel_view_on_enter_foreground"); }

void rs_tamsel_view_send_global_event(TamselViewHandle handle, const char* name, const char* parameters) {
  log_call(std::string("rs_tamsel_view_send_global_event ") + name + " " + loggable(parameters));
  View& view = *as_view(handle);
  if (view.page) log_failure(view.page->emit(name, parameters));
}

}  // extern "C"
