#pragma once
// The watch over the writes to a hub's clients.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <asio/any_io_executor.hpp>

#include "wisp/dispatcher.hpp"

namespace wisp::dispatcher {

// Four times per `limit`, ends the connection of every client whose write
// in progress has made no progress for `limit`; the look at the clients
// runs as a task on `executor`, for as long as `clients` lives. A thread of
// its own keeps the time: a timer of the run time would start the run
// time's timer thread, whose join hangs now and then under Wine when the
// run time is destroyed.
class StallWatch {
 public:
  StallWatch(asio::any_io_executor executor, std::weak_ptr<RwLock<Clients>> clients,
             std::chrono::milliseconds limit);
  // Stops the thread and joins it.
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace wisp::dispatcher
