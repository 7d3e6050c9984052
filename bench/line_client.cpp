/*
 * Implements LineClient's blocking line reads and whole writes on an overlapped pipe handle. Both
 * directions go through finish, which waits on the direction's own manual-reset event for at most
 * the deadline and cancels the operation when it runs out. With one event for reads and another
 * for writes, a thread may write while another reads, as the burst in hub_bench does.
 */
#include "line_client.hpp"

#include <algorithm>

#include "win32/pipe_peer.hpp"
#include "wisp/os_error.hpp"

namespace {

// Each read asks for up to this many bytes, and the buffer is grown so that this much room follows
// the bytes kept.
constexpr std::size_t read_size = 65536;

}  // namespace

wisp::Result<std::unique_ptr<LineClient>> LineClient::open(const std::string& address) {
  auto pipe = testing_win32::open_pipe(address, deadline);
  if (!pipe) return std::move(pipe).error();
  return std::unique_ptr<LineClient>(new LineClient(*pipe));
}

LineClient::LineClient(HANDLE pipe)
    : pipe_(pipe),
      read_done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      write_done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

LineClient::~LineClient() {
  CloseHandle(pipe_);
  CloseHandle(read_done_);
  CloseHandle(write_done_);
}

wisp::Result<DWORD> LineClient::finish(OVERLAPPED& overlapped, BOOL started) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return wisp::last_os_error();
  // A timed-out operation is cancelled and then waited for, since the OVERLAPPED lives on the
  // caller's stack and the buffer must not be touched by the system after this returns.
  if (!started && WaitForSingleObject(overlapped.hEvent, static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0) {
    CancelIoEx(pipe_, &overlapped);
    DWORD ignored = 0;
    GetOverlappedResult(pipe_, &overlapped, &ignored, TRUE);
    return wisp::Error("the server did not answer within " + std::to_string(deadline.count()) + " ms");
  }
  DWORD done = 0;
  if (!GetOverlappedResult(pipe_, &overlapped, &done, FALSE)) return wisp::last_os_error();
  return done;
}

wisp::Result<void> LineClient::write(std::string_view bytes) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = write_done_;
  BOOL started = WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped);
  auto written = finish(overlapped, started);
  if (!written) return std::move(written).error().context("cannot write to the pipe");
  // A short write is reported as a failure, not retried.
  if (*written != bytes.size()) return wisp::Error("the pipe took only part of the bytes");
  return {};
}

// Only bytes not scanned yet are searched. With "ab\ncd" held, a first call returns "ab\n"; a
// second finds no newline in "cd", moves it to the front, reads behind it, and if "e\n" arrives
// scans from offset 2 and returns "cde\n". The move and resize make the view returned before
// invalid.
wisp::Result<std::string_view> LineClient::next_line() {
  std::size_t scanned = begin_;
  for (;;) {
    std::string_view pending(buffer_.data() + scanned, end_ - scanned);
    if (auto lf = pending.find('\n'); lf != std::string_view::npos) {
      std::string_view line(buffer_.data() + begin_, scanned + lf + 1 - begin_);
      begin_ = scanned + lf + 1;
      return line;
    }
    // Keep only the start of the next line, then read behind it.
    std::copy(buffer_.begin() + begin_, buffer_.begin() + end_, buffer_.begin());
    end_ -= begin_;
    begin_ = 0;
    scanned = end_;
    // The buffer only grows, so a line longer than what is held keeps room for one more full read.
    if (buffer_.size() < end_ + read_size) buffer_.resize(end_ + read_size);
    OVERLAPPED overlapped{};
    overlapped.hEvent = read_done_;
    BOOL started = ReadFile(pipe_, buffer_.data() + end_, static_cast<DWORD>(read_size), nullptr, &overlapped);
    auto got = finish(overlapped, started);
    if (!got) return std::move(got).error().context("cannot read from the pipe");
    // A read of zero bytes is the end of the stream.
    if (*got == 0) return wisp::Error("the server ended the stream");
    end_ += *got;
  }
}
