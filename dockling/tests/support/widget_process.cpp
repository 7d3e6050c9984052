#include "support/widget_process.hpp"

#include <sstream>
#include <stdexcept>

#include "tamsel_stand_in.hpp"

namespace dockling::testing {
namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

WidgetProcess::WidgetProcess(const std::vector<std::string>& arguments)
    : log_path_(testing_win32::temp_file("tamsel-log")) {
  testing_win32::ChildOptions options;
  options.environment[L"TAMSEL_STAND_IN_LOG"] = log_path_.wstring();
  process_ = std::make_unique<testing_win32::ChildProcess>(DOCKLING_EXE, arguments, options);
}

WidgetProcess::~WidgetProcess() {
  process_.reset();
  std::error_code ignored;
  std::filesystem::remove(log_path_, ignored);
}

std::vector<std::string> WidgetProcess::output_lines(std::size_t from) const {
  auto lines = split_lines(output());
  if (from >= lines.size()) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

std::vector<std::string> WidgetProcess::log() const { return split_lines(testing_win32::read_shared(log_path_)); }

int WidgetProcess::wait_for_log(const std::string& prefix, std::size_t from) const {
  int found = -1;
  testing_win32::wait_until([&] {
    auto lines = log();
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) {
        found = static_cast<int>(i);
        return true;
      }
    }
    return false;
  });
  return found;
}

HWND WidgetProcess::widget() const {
  int at = wait_for_log("rs_tamsel_view_attach_to ");
  if (at < 0) throw std::runtime_error("the view was never attached");
  std::string line = log()[static_cast<std::size_t>(at)];
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line.substr(line.rfind(' ') + 1))));
}

HWND WidgetProcess::view() const { return FindWindowExW(widget(), nullptr, L"TamselStandInView", nullptr); }

bool WidgetProcess::ui_request(const std::string& text) const {
  std::string data = "Host\nrequest\n" + text;
  COPYDATASTRUCT copy{tamsel_stand_in::call_tag, static_cast<DWORD>(data.size()), data.data()};
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(view(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, 15000, &result) &&
         result == 1;
}

SIZE client_size(HWND hwnd) {
  RECT rect{};
  GetClientRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace dockling::testing
