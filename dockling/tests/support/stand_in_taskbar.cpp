/*
 * Starts the taskbar program and takes its tray window from the first output line. From then on it
 * drives the taskbar with WM_COPYDATA commands and reads its output.
 */
#include "support/stand_in_taskbar.hpp"

#include <algorithm>
#include <stdexcept>

#include "commands.hpp"
#include "support/wrapper_log.hpp"

namespace dockling::testing {

StandInTaskbar::StandInTaskbar(const std::vector<std::string>& commands, const std::string& program)
    : process_(program, commands) {
  if (!process_.wait_for_output("\n")) throw std::runtime_error("the taskbar did not start: " + process_.errors());
  std::string output = process_.output();
  auto at = output.find("ready ");
  if (at == std::string::npos) throw std::runtime_error("the taskbar said: " + output);
  // The decimal number after "ready " is the tray window handle.
  tray_ = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoul(output.substr(at + 6))));
}

RECT StandInTaskbar::rect() const {
  RECT r{};
  GetWindowRect(tray_, &r);
  return r;
}

void StandInTaskbar::command(const std::string& text) const {
  COPYDATASTRUCT data{taskbar::command_tag, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
  // SendMessageW returns only after the taskbar has handled the command; 1 is its answer for an
  // applied command.
  if (SendMessageW(tray_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 1)
    throw std::runtime_error("the taskbar refused: " + text);
}

std::size_t StandInTaskbar::failed_reads() const {
  auto lines = split_lines(process_.output());
  // Only lines exactly equal to this text are counted.
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "rectangle read failed"));
}

}  // namespace dockling::testing
