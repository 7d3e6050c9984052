#include "conversation.hpp"

#include <chrono>
#include <cstdio>
#include <string_view>

namespace scenario {

void say(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

Conversation::Conversation(const PlayerProcess& player) : player_(player) {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    // The player writes to a file (node.exe under Wine cannot write to a
    // pipe), so the file is looked at again every little while.
    while (!stopping_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) print_new();
  });
}

Conversation::~Conversation() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  thread_.join();
  catch_up();
}

void Conversation::catch_up() {
  std::lock_guard lock(mutex_);
  print_new();
}

void Conversation::print_new() {
  constexpr std::string_view bus = "bus: ";
  auto lines = player_.lines();
  for (; printed_ < lines.size(); ++printed_) {
    const std::string& line = lines[printed_];
    if (line.starts_with(bus)) say("    " + line.substr(bus.size()));
  }
}

}  // namespace scenario
