#pragma once
// The player side (stand-ins/player/player.js) run by the build's node.exe
// with the installed addon, as the host application runs its JavaScript side.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/child_process.hpp"

namespace scenario {

class PlayerProcess {
 public:
  // `folder` holds player.js and wisp_js.node.
  PlayerProcess(const std::string& node_exe, const std::string& folder, const std::string& address);

  // Waits until the player has written this line.
  bool wait_for_line(const std::string& line, std::chrono::milliseconds deadline) const;
  // The player's exit code once it has ended within the deadline.
  std::optional<unsigned long> wait_for_exit() const;
  // The whole lines it has written so far; all of them once it has ended.
  std::vector<std::string> lines() const;
  std::string errors() const { return process_->errors(); }

 private:
  std::unique_ptr<testing_win32::ChildProcess> process_;
};

}  // namespace scenario
