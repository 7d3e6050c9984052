#pragma once
// This process's standard output or error, as far as it goes through the
// standard handle (the system's diagnostics and failure reports do; the test
// framework's own output does not), captured through a pipe.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "win32/wait.hpp"

namespace testing_win32 {

class StdCapture {
 public:
  // `which`: STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
  explicit StdCapture(DWORD which);
  ~StdCapture() { finish(); }
  StdCapture(const StdCapture&) = delete;
  StdCapture& operator=(const StdCapture&) = delete;

  // What has arrived so far.
  std::string text() const;
  // True once the captured text satisfies `done`.
  bool wait_until(const std::function<bool(const std::string&)>& done,
                  std::chrono::milliseconds deadline = default_deadline);
  // Gives the handle back, lets the pipe end and returns all that came
  // through it.
  std::string finish();

 private:
  DWORD which_;
  HANDLE saved_ = nullptr;
  HANDLE write_end_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  std::thread reader_;
};

}  // namespace testing_win32
