#include "wisp/sync/runtime.hpp"

#include <algorithm>

namespace wisp {

Runtime::Runtime() : Runtime(std::thread::hardware_concurrency()) {}

Runtime::Runtime(unsigned workers)
    : io_(static_cast<int>(std::max(1u, workers))), keep_running_(asio::make_work_guard(io_)) {
  workers = std::max(1u, workers);
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() {
  keep_running_.reset();
  io_.stop();
  for (auto& t : threads_) t.join();
}

}  // namespace wisp
