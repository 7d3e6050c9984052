#pragma once
// The wrapper stand-in's call log (see tamsel_stand_in.hpp), read from the
// file that TAMSEL_STAND_IN_LOG names in the widget's environment.

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

namespace dockling::testing {

class WrapperLog {
 public:
  explicit WrapperLog(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }
  // The log so far, line by line.
  std::vector<std::string> lines() const;
  // Waits until the log has a line that starts with `prefix`; its index, or -1.
  int wait_for(const std::string& prefix, std::size_t from = 0) const;

  // The widget window (the one the view was attached to) and the view window
  // in it, each waited for; an exception when it does not come.
  HWND widget() const;
  HWND view() const;

 private:
  std::filesystem::path path_;
};

// The lines of a text, without their "\n" or "\r\n".
std::vector<std::string> split_lines(const std::string& text);

}  // namespace dockling::testing
