/*
 * Points one standard handle of this process at an anonymous pipe while a thread gathers what is
 * written there into text_ under mutex_. finish restores the handle and closes the write end,
 * which lets the reader reach end of file and be joined.
 */
#include "win32/std_capture.hpp"

namespace testing_win32 {

StdCapture::StdCapture(DWORD which) : which_(which) {
  HANDLE read_end = nullptr;
  CreatePipe(&read_end, &write_end_, nullptr, 0);
  saved_ = GetStdHandle(which_);
  SetStdHandle(which_, write_end_);
  reader_ = std::thread([this, read_end] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      std::lock_guard lock(mutex_);
      text_.append(buffer, got);
      changed_.notify_all();
    }
    CloseHandle(read_end);
  });
}

std::string StdCapture::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

bool StdCapture::wait_until(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, deadline, [&] { return done(text_); });
}

std::string StdCapture::finish() {
  if (reader_.joinable()) {
    SetStdHandle(which_, saved_);
    // Once the last write handle is closed, the reader's ReadFile fails, so the join below
    // returns.
    CloseHandle(write_end_);
    reader_.join();
  }
  return text();
}

}  // namespace testing_win32
