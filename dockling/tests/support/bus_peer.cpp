/*
 * Connects a test to the hub's named pipe as a single client and trades newline-ended JSON message
 * lines with it. Writes run on the caller's thread, each one an overlapped transfer that is waited
 * for at once. A reader thread, started by the constructor, reads chunks and cuts them into lines.
 * Under the mutex it files each line, and each line that parses as a message, then wakes any
 * waiters. take and reply_to wait on that signal and remove the first matching message, so each
 * message is handed out once.
 */
#include "support/bus_peer.hpp"

#include <stdexcept>

#include "wisp/json.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace dockling::testing {
namespace {

// One overlapped transfer, waited for; false when it failed or `stop` came first.
bool transfer(HANDLE pipe, HANDLE stop, bool reading, char* data, DWORD size, DWORD& done) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  BOOL started = reading ? ReadFile(pipe, data, size, nullptr, &overlapped)
                         : WriteFile(pipe, data, size, nullptr, &overlapped);
  bool ok = started || GetLastError() == ERROR_IO_PENDING;
  if (ok) {
    HANDLE events[] = {overlapped.hEvent, stop};
    // With no stop event, only the transfer's own event is waited for. A stop signal returns
    // WAIT_OBJECT_0 + 1 and takes the other branch.
    if (WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
      // The OVERLAPPED structure and the buffer live on this stack frame, so the cancelled I/O is
      // waited out before they go away.
      CancelIoEx(pipe, &overlapped);
      GetOverlappedResult(pipe, &overlapped, &done, TRUE);
      ok = false;
    } else {
      ok = GetOverlappedResult(pipe, &overlapped, &done, FALSE) != 0;
    }
  }
  CloseHandle(overlapped.hEvent);
  return ok;
}

}  // namespace

BusPeer::BusPeer(const std::string& address) {
  pipe_ = CreateFileW(wisp::widen(address).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + address + ": " + wisp::last_os_error().text());
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The reader starts last, once the pipe and the stop event it uses exist.
  reader_ = std::thread([this] { read_lines(); });
}

BusPeer::~BusPeer() {
  // Setting stop cancels the reader's pending read and ends its loop. The reader is joined before
  // the handles it uses are closed.
  SetEvent(stop_);
  reader_.join();
  CloseHandle(pipe_);
  CloseHandle(stop_);
}

void BusPeer::write(const std::string& text) {
  std::string bytes = text;
  DWORD done = 0;
  if (!transfer(pipe_, nullptr, false, bytes.data(), static_cast<DWORD>(bytes.size()), done) || done != bytes.size())
    throw std::runtime_error("cannot write to the hub");
}

void BusPeer::register_port(const std::string& port) {
  write(wisp::Message{wisp::RegisterPort{port}}.to_json() + "\n");
}

std::int32_t BusPeer::request(const std::string& port, const std::string& payload_json) {
  auto payload = wisp::json::parse(payload_json);
  // Bad JSON throws before a request number is used up.
  if (!payload) throw std::runtime_error("not JSON: " + payload_json);
  std::int32_t id = next_id_++;
  write(wisp::Message{wisp::Request{0, port, id, std::move(*payload)}}.to_json() + "\n");
  return id;
}

std::optional<wisp::Message> BusPeer::reply_to(std::int32_t id, std::chrono::milliseconds deadline) {
  return take(
      [id](const wisp::Message& message) {
        if (auto* response = std::get_if<wisp::Response>(&message.variant)) return response->request_id == id;
        if (auto* error = std::get_if<wisp::ResponseError>(&message.variant)) return error->request_id == id;
        return false;
      },
      deadline);
}

std::optional<wisp::Message> BusPeer::take(const std::function<bool(const wisp::Message&)>& match,
                                           std::chrono::milliseconds deadline) {
  std::unique_lock lock(mutex_);
  std::optional<wisp::Message> found;
  changed_.wait_for(lock, deadline, [&] {
    for (auto& message : messages_) {
      if (message && match(*message)) {
        found = std::move(message);
        // The slot is emptied rather than erased, and later scans skip it.
        message.reset();
        return true;
      }
    }
    return false;
  });
  return found;
}

std::vector<std::string> BusPeer::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void BusPeer::read_lines() {
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  // Chunks need not end at a line break: after "ab" and then "c\nd", "abc\n" is filed and "d"
  // waits in pending. A failed or stopped read, or a read of zero bytes, ends the thread.
  while (transfer(pipe_, stop_, true, buffer, sizeof buffer, got) && got > 0) {
    pending.append(buffer, got);
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end + 1);
      pending.erase(0, end + 1);
      auto message = wisp::Message::from_json(line);
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      // A line that does not parse is kept only in lines_.
      if (message) messages_.push_back(std::move(*message));
      changed_.notify_all();
    }
  }
}

std::function<bool(const wisp::Message&)> request_to(const std::string& port) {
  return [port](const wisp::Message& message) {
    auto* request = std::get_if<wisp::Request>(&message.variant);
    return request && request->port == port;
  };
}

std::function<bool(const wisp::Message&)> card_request(const std::string& port, const std::string& text) {
  return [port, text](const wisp::Message& message) {
    auto* request = std::get_if<wisp::Request>(&message.variant);
    return request && request->port == port && request->payload == wisp::json::Value(text);
  };
}

}  // namespace dockling::testing
