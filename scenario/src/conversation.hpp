#pragma once
// What the scenario prints: its steps, and for a person the bus conversation
// as the player side tells it, while it happens.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "player_process.hpp"

namespace scenario {

// One line on standard output, whole, whichever thread prints it.
void say(const std::string& line);

// Prints the player's "bus: " lines, indented, as they appear, until it goes;
// then the rest of them, once the player has ended.
class Conversation {
 public:
  explicit Conversation(const PlayerProcess& player);
  ~Conversation();
  Conversation(const Conversation&) = delete;
  // Prints what has come so far, so that it goes before what follows.
  void catch_up();
  Conversation& operator=(const Conversation&) = delete;

 private:
  void print_new();

  const PlayerProcess& player_;
  std::size_t printed_ = 0;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace scenario
