#pragma once
// A client of a hub pipe that never reads: what the hub writes to it stays in
// its pipe, and once the pipe is full the hub's next write to it waits.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "wisp/error.hpp"

namespace testing_win32 {

class DeafClient {
 public:
  static wisp::Result<std::unique_ptr<DeafClient>> open(const std::string& address);
  ~DeafClient();
  DeafClient(const DeafClient&) = delete;
  DeafClient& operator=(const DeafClient&) = delete;

  wisp::Result<void> write(std::string_view bytes);
  // True once the hub has closed its end of the pipe, as the pipe's state
  // tells without reading it: the unread lines in it stay readable.
  bool broken() const;

 private:
  explicit DeafClient(HANDLE pipe) : pipe_(pipe) {}
  HANDLE pipe_;
};

}  // namespace testing_win32
