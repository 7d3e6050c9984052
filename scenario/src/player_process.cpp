/*
 * Starts the player script under node.exe as a child process, with the addon's path and the hub's
 * address in its environment, and reads the output collected from it as whole lines. Waiting for a
 * line and reading the lines both go through the one ChildProcess made in the constructor.
 */
#include "player_process.hpp"

#include <algorithm>

#include "support/wrapper_log.hpp"
#include "win32/hox_host.hpp"
#include "win32/wait.hpp"
#include "wisp/wide.hpp"

namespace scenario {

PlayerProcess::PlayerProcess(const std::string& node_exe, const std::string& folder, const std::string& address) {
  const std::wstring windows_folder = testing_win32::windows_path(folder);
  testing_win32::ChildOptions options;
  options.environment[L"WISP_JS_ADDON"] = windows_folder + L"\\wisp_js.node";
  options.environment[L"WISP_ADDR"] = wisp::widen(address);
  // The prefix reports an older Windows than node.exe checks for.
  options.environment[L"NODE_SKIP_PLATFORM_CHECK"] = L"1";
  process_ = std::make_unique<testing_win32::ChildProcess>(
      node_exe, std::vector<std::string>{wisp::narrow(windows_folder + L"\\player.js")}, options);
}

// Polls the whole output until the exact line is among it or the deadline passes; an unfinished
// last line never matches, since lines() drops it.
bool PlayerProcess::wait_for_line(const std::string& line, std::chrono::milliseconds deadline) const {
  return testing_win32::wait_until(
      [&] {
        auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
      },
      deadline);
}

std::optional<unsigned long> PlayerProcess::wait_for_exit() const { return process_->wait_for_exit(); }

std::vector<std::string> PlayerProcess::lines() const {
  std::string text = process_->output();
  // With no newline yet find_last_of gives npos, and npos + 1 wraps to 0, so everything is erased;
  // otherwise text up to and including the last newline stays.
  text.erase(text.find_last_of('\n') + 1);  // a line still being written is not yet one
  return dockling::testing::split_lines(text);
}

}  // namespace scenario
