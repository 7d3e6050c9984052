#pragma once
// The read half and the write half of one byte stream, for one task that
// reads while others write. Both halves share the stream, which stays open
// while either half lives; starting an operation on it is serialised, so the
// two halves never touch the stream object at the same time.

#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include <asio/async_result.hpp>

namespace wisp {

namespace split_detail {

template <class Stream>
struct Shared {
  explicit Shared(Stream s) : stream(std::move(s)) {}
  std::mutex starting;
  Stream stream;
};

}  // namespace split_detail

template <class Stream>
class ReadHalf {
 public:
  using executor_type = typename Stream::executor_type;
  explicit ReadHalf(std::shared_ptr<split_detail::Shared<Stream>> shared) : shared_(std::move(shared)) {}

  executor_type get_executor() { return shared_->stream.get_executor(); }

  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(std::error_code, std::size_t)>(
        [shared = shared_](auto handler, const Buffers& buffers) {
          std::lock_guard lock(shared->starting);
          shared->stream.async_read_some(buffers, std::move(handler));
        },
        token, buffers);
  }

 private:
  std::shared_ptr<split_detail::Shared<Stream>> shared_;
};

template <class Stream>
class WriteHalf {
 public:
  using executor_type = typename Stream::executor_type;
  explicit WriteHalf(std::shared_ptr<split_detail::Shared<Stream>> shared) : shared_(std::move(shared)) {}

  executor_type get_executor() { return shared_->stream.get_executor(); }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return asio::async_initiate<Token, void(std::error_code, std::size_t)>(
        [shared = shared_](auto handler, const Buffers& buffers) {
          std::lock_guard lock(shared->starting);
          shared->stream.async_write_some(buffers, std::move(handler));
        },
        token, buffers);
  }

  // Closes the stream under both halves: operations in progress end with an
  // error, and later ones fail at once.
  void close() {
    std::lock_guard lock(shared_->starting);
    std::error_code ignored;
    shared_->stream.close(ignored);
  }

 private:
  std::shared_ptr<split_detail::Shared<Stream>> shared_;
};

template <class Stream>
std::pair<ReadHalf<Stream>, WriteHalf<Stream>> split(Stream stream) {
  auto shared = std::make_shared<split_detail::Shared<Stream>>(std::move(stream));
  return {ReadHalf<Stream>(shared), WriteHalf<Stream>(shared)};
}

}  // namespace wisp
