/*
 * Starts the widget program with TAMSEL_STAND_IN_LOG naming a fresh temporary file. It finds the
 * widget's windows through that log and calls the view as the card would.
 */
#include "support/widget_process.hpp"

#include "tamsel_stand_in.hpp"

namespace dockling::testing {

WidgetProcess::WidgetProcess(const std::vector<std::string>& arguments)
    : log_(testing_win32::temp_file("tamsel-log")) {
  testing_win32::ChildOptions options;
  options.environment[L"TAMSEL_STAND_IN_LOG"] = log_.path().wstring();
  process_ = std::make_unique<testing_win32::ChildProcess>(DOCKLING_EXE, arguments, options);
}

WidgetProcess::~WidgetProcess() {
  // The process object is released before the log file is removed.
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove(log_.path(), ignored);
}

std::vector<std::string> WidgetProcess::output_lines(std::size_t from) const {
  auto lines = split_lines(output());
  if (from >= lines.size()) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

bool WidgetProcess::ui_request(const std::string& text) const {
  std::string data = "Host\nrequest\n" + text;
  COPYDATASTRUCT copy{tamsel_stand_in::call_tag, static_cast<DWORD>(data.size()), data.data()};
  DWORD_PTR result = 0;
  // True only when the view answered within 15 s and returned 1.
  return SendMessageTimeoutW(view(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 15000, &result) &&
         result == 1;
}

SIZE client_size(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace dockling::testing
