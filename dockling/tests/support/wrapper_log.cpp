#include "support/wrapper_log.hpp"

#include <sstream>
#include <stdexcept>

#include "win32/child_process.hpp"
#include "win32/wait.hpp"

namespace dockling::testing {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // "a\r\nb" gives "a" and "b", just as "a\nb" does.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> WrapperLog::lines() const { return split_lines(testing_win32::read_shared(path_)); }

int WrapperLog::wait_for(const std::string& prefix, std::size_t from) const {
  int found = -1;
  testing_win32::wait_until([&] {
    auto all = lines();
    for (std::size_t i = from; i < all.size(); ++i) {
      // True only when the line starts with prefix.
      if (all[i].rfind(prefix, 0) == 0) {
        found = static_cast<int>(i);
        return true;
      }
    }
    return false;
  });
  return found;
}

HWND WrapperLog::widget() const {
  int at = wait_for("rs_tamsel_view_attach_to ");
  if (at < 0) throw std::runtime_error("the view was never attached");
  std::string line = lines()[static_cast<std::size_t>(at)];
  // The handle is the decimal number after the line's last space.
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(line.substr(line.rfind(' ') + 1))));
}

HWND WrapperLog::view() const {
  HWND widget_window = widget();
  HWND view = nullptr;
  // The stand-in logs the attach call before it makes the view window.
  bool made = testing_win32::wait_until([&] {
    // Only direct children of the widget window are searched.
    view = FindWindowExW(widget_window, nullptr, L"TamselStandInView", nullptr);
    return view != nullptr;
  });
  if (!made) throw std::runtime_error("the view window was never made");
  return view;
}

}  // namespace dockling::testing
