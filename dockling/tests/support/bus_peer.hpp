#pragma once
// A client of the hub driven from a test, as the host application's side is:
// it writes message lines of its own and collects every message the hub
// sends it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "win32/wait.hpp"
#include "wisp/message.hpp"

namespace dockling::testing {

class BusPeer {
 public:
  explicit BusPeer(const std::string& address);
  ~BusPeer();
  BusPeer(const BusPeer&) = delete;
  BusPeer& operator=(const BusPeer&) = delete;

  // Writes the text as it is (a message line needs its "\n").
  void write(const std::string& text);
  void register_port(const std::string& port);
  // Sends a Request with the next request number and returns that number.
  std::int32_t request(const std::string& port, const std::string& payload_json);
  // Waits for the Response or ResponseError to request `id`.
  std::optional<wisp::Message> reply_to(std::int32_t id,
                                        std::chrono::milliseconds deadline = testing_win32::default_deadline);
  // The first message not taken yet for which `match` holds; it is taken.
  std::optional<wisp::Message> take(const std::function<bool(const wisp::Message&)>& match,
                                    std::chrono::milliseconds deadline = testing_win32::default_deadline);
  // Every line received so far, "\n" included.
  std::vector<std::string> lines() const;

 private:
  void read_lines();

  HANDLE pipe_ = INVALID_HANDLE_VALUE;
  HANDLE stop_ = nullptr;
  std::int32_t next_id_ = 1;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::optional<wisp::Message>> messages_;
  std::thread reader_;
};

// A Request whose port is `port`.
std::function<bool(const wisp::Message&)> request_to(const std::string& port);
// A Request to `port` that forwards the card's `text` (a JSON string payload);
// the card sends requests of its own, "ready" when it loads.
std::function<bool(const wisp::Message&)> card_request(const std::string& port, const std::string& text);

}  // namespace dockling::testing
