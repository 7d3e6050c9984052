/*
 * Gives tests a raw end of a hub pipe. open or listen makes a PipePeer whose reader thread runs
 * read_all, appending each chunk to received_ under mutex_ and waking arrived_. next_line and
 * next_bytes wait on arrived_ and hand bytes out through take, which moves taken_ forward. close
 * sets stop_ so the reader cancels its pending I/O and ends before the handles close. join_hub
 * uses these calls to learn the number the hub gave this client.
 */
#include "win32/pipe_peer.hpp"

#include "wisp/message.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace testing_win32 {

wisp::Result<HANDLE> open_pipe(const std::string& address, std::chrono::milliseconds deadline) {
  const std::wstring name = wisp::widen(address);
  HANDLE pipe = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  // The loop ends on success or on any error other than the pipe being absent or busy, so an
  // access refusal fails at once instead of at the deadline.
  wait_until(
      [&] {
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
        error = GetLastError();
        return pipe != INVALID_HANDLE_VALUE || (error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY);
      },
      deadline);
  // error holds the last attempt's code, so a timeout reports the pipe as not found or busy.
  if (pipe == INVALID_HANDLE_VALUE) return wisp::os_error(error).context("cannot open " + address);
  return pipe;
}

wisp::Result<void> write_pipe(HANDLE pipe, std::string_view bytes) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD written = 0;
  BOOL ok = WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &overlapped);
  // An immediate success also goes through GetOverlappedResult, because only that call fills
  // `written`; waiting with TRUE makes the write blocking for the caller.
  if (ok || GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(pipe, &overlapped, &written, TRUE);
  // Read before CloseHandle, which may change the last error.
  DWORD error = GetLastError();
  CloseHandle(overlapped.hEvent);
  if (!ok) return wisp::os_error(error).context("cannot write to the pipe");
  if (written != bytes.size()) return wisp::Error("the pipe took only part of the bytes");
  return {};
}

wisp::Result<std::unique_ptr<PipePeer>> PipePeer::open(const std::string& address,
                                                       std::chrono::milliseconds deadline) {
  auto pipe = open_pipe(address, deadline);
  if (!pipe) return std::move(pipe).error();
  return std::unique_ptr<PipePeer>(new PipePeer(*pipe));
}

wisp::Result<std::unique_ptr<PipePeer>> PipePeer::listen(const std::string& address, bool first) {
  // Byte mode both ways: a line may arrive split over several reads or joined with the next, which
  // is why lines are cut out of received_ later.
  HANDLE pipe = CreateNamedPipeW(
      wisp::widen(address).c_str(),
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES,
      65536, 65536, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) return wisp::last_os_error().context("cannot create " + address);
  return std::unique_ptr<PipePeer>(new PipePeer(pipe, true));
}

PipePeer::PipePeer(HANDLE pipe, bool listening)
    : pipe_(pipe), listening_(listening), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  reader_ = std::thread([this] { read_all(); });
}

PipePeer::~PipePeer() { close(); }

void PipePeer::close() {
  // After the first call the thread is joined, so a second close or the destructor does nothing.
  if (!reader_.joinable()) return;
  // The event wakes the reader's wait. Joining before CloseHandle keeps pipe_ open while the
  // reader cancels and finishes its I/O.
  SetEvent(stop_);
  reader_.join();
  CloseHandle(pipe_);
  CloseHandle(stop_);
}

bool PipePeer::accept(OVERLAPPED& overlapped) {
  if (ConnectNamedPipe(pipe_, &overlapped)) return true;
  // A client that connected before this call gives ERROR_PIPE_CONNECTED, which counts as
  // connected.
  if (GetLastError() == ERROR_PIPE_CONNECTED) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  HANDLE events[] = {overlapped.hEvent, stop_};
  DWORD done = 0;
  // On stop_ or a failed wait the connect is cancelled and its completion awaited, because
  // `overlapped` lives on the reader's stack.
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIoEx(pipe_, &overlapped);
    GetOverlappedResult(pipe_, &overlapped, &done, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe_, &overlapped, &done, FALSE);
}

void PipePeer::read_all() {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  char buffer[4096];
  // A client end reads at once; a listening end reads only after a client has connected.
  bool connected = !listening_ || accept(overlapped);
  while (connected) {
    // The event is manual-reset, so it is cleared before each read; otherwise the previous
    // completion would look like this one.
    ResetEvent(overlapped.hEvent);
    DWORD got = 0;
    if (!ReadFile(pipe_, buffer, sizeof buffer, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
      break;
    HANDLE events[] = {overlapped.hEvent, stop_};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(pipe_, &overlapped);
      GetOverlappedResult(pipe_, &overlapped, &got, TRUE);
      break;
    }
    // This fails once the other end closes, which ends the loop and the thread.
    if (!GetOverlappedResult(pipe_, &overlapped, &got, FALSE)) break;
    std::lock_guard lock(mutex_);
    received_.append(buffer, got);
    arrived_.notify_all();
  }
  CloseHandle(overlapped.hEvent);
}

wisp::Result<void> PipePeer::write(std::string_view bytes) { return write_pipe(pipe_, bytes); }

std::optional<std::string> PipePeer::next_line(std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  std::size_t lf = std::string::npos;
  // The predicate stores the newline's position as it tests, and it searches from taken_ so lines
  // already handed out are skipped. For example, with "ab\ncd\n" and taken_ 3 it finds lf 5 and
  // takes 3 bytes, "cd\n".
  if (!arrived_.wait_for(lock, deadline, [&] { return (lf = received_.find('\n', taken_)) != std::string::npos; }))
    return std::nullopt;
  return take(lf + 1 - taken_);
}

std::optional<std::string> PipePeer::next_bytes(std::size_t count, std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  // taken_ never exceeds received_.size(), so the unsigned difference cannot wrap.
  if (!arrived_.wait_for(lock, deadline, [&] { return received_.size() - taken_ >= count; })) return std::nullopt;
  return take(count);
}

std::string PipePeer::take(std::size_t count) {
  std::string bytes = received_.substr(taken_, count);
  taken_ += count;
  // What was taken goes once it is most of the buffer: many lines taken one
  // by one from a large buffer cost no more than the buffer itself.
  if (taken_ > received_.size() / 2) {
    // For example, with 10 bytes received and 6 taken, 6 > 5, so the first 6 bytes go and taken_
    // restarts at 0.
    received_.erase(0, taken_);
    taken_ = 0;
  }
  return bytes;
}

wisp::Result<NumberedPeer> join_hub(const std::string& address, const std::string& port) {
  auto pipe = PipePeer::open(address);
  if (!pipe) return std::move(pipe).error();
  // Both messages go in one write. The request to the port just registered comes back through this
  // same pipe, carrying this client's number in from_client.
  auto sent = (*pipe)->write(wisp::Message{wisp::RegisterPort{port}}.to_line() +
                             wisp::Message{wisp::Request{0, port, 0, nullptr}}.to_line());
  if (!sent) return std::move(sent).error();
  // A reply that does not come within the default deadline is reported as no answer.
  auto line = (*pipe)->next_line();
  if (!line) return wisp::Error("no answer through the hub on " + port);
  auto message = wisp::Message::from_json(*line);
  if (!message) return wisp::Error("not a message: " + *line);
  auto* request = std::get_if<wisp::Request>(&message->variant);
  if (!request) return wisp::Error("not a request: " + *line);
  return NumberedPeer{std::move(*pipe), request->from_client};
}

}  // namespace testing_win32
