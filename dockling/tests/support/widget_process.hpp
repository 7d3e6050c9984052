#pragma once
// The widget program started for a test, with the wrapper stand-in's call
// log in a file of its own.

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include "support/wrapper_log.hpp"
#include "win32/child_process.hpp"
#include "win32/wait.hpp"

namespace dockling::testing {

class WidgetProcess {
 public:
  explicit WidgetProcess(const std::vector<std::string>& arguments = {});
  ~WidgetProcess();

  testing_win32::ChildProcess& process() { return *process_; }
  std::string output() const { return process_->output(); }
  bool wait_for_output(const std::string& text) const { return process_->wait_for_output(text); }
  // The standard output's lines from `from` on.
  std::vector<std::string> output_lines(std::size_t from = 0) const;

  // The wrapper stand-in's log, line by line.
  std::vector<std::string> log() const { return log_.lines(); }
  // Waits until the log has a line that starts with `prefix`; its index, or -1.
  int wait_for_log(const std::string& prefix, std::size_t from = 0) const { return log_.wait_for(prefix, from); }

  // The widget window (the one the view was attached to) and the view window in it.
  HWND widget() const { return log_.widget(); }
  HWND view() const { return log_.view(); }
  // Calls the module "Host"'s method "request" with `text` as the card does.
  bool ui_request(const std::string& text) const;

 private:
  WrapperLog log_;
  std::unique_ptr<testing_win32::ChildProcess> process_;
};

// Client size of a window.
SIZE client_size(HWND hwnd);

}  // namespace dockling::testing
