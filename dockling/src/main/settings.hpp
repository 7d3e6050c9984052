#pragma once
// The widget's process-wide settings that the input modules read. Made on
// first use and kept until the process ends.

#include <atomic>
#include <shared_mutex>
#include <string>

namespace dockling {

std::atomic<bool>& ENABLED();

// A text replaced whole under the write lock and read under the read lock.
struct TextSetting {
  std::shared_mutex lock;
  std::string text;
};

// "both" at first.
TextSetting& SHOW_MODE();

}  // namespace dockling
