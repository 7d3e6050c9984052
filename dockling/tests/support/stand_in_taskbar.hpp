#pragma once
// The stand-in taskbar program, started for a test and changed by it.

#include <string>
#include <vector>

#include <windows.h>

#include "win32/child_process.hpp"

namespace dockling::testing {

class StandInTaskbar {
 public:
  // Each argument one command of the taskbar's commands; `program` is the
  // taskbar built in this tree unless another copy is named.
  explicit StandInTaskbar(const std::vector<std::string>& commands = {}, const std::string& program = TASKBAR_EXE);

  HWND tray() const { return tray_; }
  RECT rect() const;
  // Applies one command and returns once the taskbar has changed.
  void command(const std::string& text) const;
  // The UI Automation reads that the taskbar has made fail so far (command
  // "unreadable"), as far as it has heard of them.
  std::size_t failed_reads() const;

 private:
  testing_win32::ChildProcess process_;
  HWND tray_ = nullptr;
};

}  // namespace dockling::testing
