/*
 * Runs an asio io context on at least one thread, kept alive by a work guard. stop releases the
 * guard, stops the context and joins every thread started so far.
 */
#include "wisp/sync/runtime.hpp"

#include <algorithm>

namespace wisp {

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

Runtime::Runtime() : Runtime(std::thread::hardware_concurrency()) {}

Runtime::Runtime(unsigned workers, const ThreadStarter& start)
    : io_(static_cast<int>(std::max(1u, workers))), keep_running_(asio::make_work_guard(io_)) {
  // hardware_concurrency may report zero, and zero workers become one.
  workers = std::max(1u, workers);
  threads_.reserve(workers);
  try {
    for (unsigned i = 0; i < workers; ++i) threads_.push_back(start([this] { io_.run(); }));
  } catch (...) {
    // A joinable thread that is destroyed ends the process.
    stop();
    throw;
  }
}

Runtime::~Runtime() { stop(); }

void Runtime::stop() {
  keep_running_.reset();
  io_.stop();
  for (auto& t : threads_) t.join();
}

}  // namespace wisp
