#pragma once
// A pipe client as lean as it can be, so that a timing shows the server's
// cost: plain reads and writes on an overlapped handle (one thread may read
// while another writes), no run time, no copies beyond the read buffer.
// Every wait has a deadline, so a server that stops answering fails the run
// instead of hanging it.

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "wisp/error.hpp"

class LineClient {
 public:
  static constexpr std::chrono::milliseconds deadline{30000};

  // Opens `address` as soon as the pipe exists and has a free instance.
  static wisp::Result<std::unique_ptr<LineClient>> open(const std::string& address);
  ~LineClient();
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  // One write operation of all of `bytes`.
  wisp::Result<void> write(std::string_view bytes);
  // The next line, "\n" included; valid until the next call. End of stream
  // is a failure here: the bench's servers never end a stream first.
  wisp::Result<std::string_view> next_line();

 private:
  explicit LineClient(HANDLE pipe);
  // Waits for an overlapped operation that did not complete at once.
  wisp::Result<DWORD> finish(OVERLAPPED& overlapped, BOOL started);

  HANDLE pipe_;
  HANDLE read_done_;
  HANDLE write_done_;
  std::vector<char> buffer_;
  // The bytes read but not handed out yet.
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};
