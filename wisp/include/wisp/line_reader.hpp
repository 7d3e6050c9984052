#pragma once
// Message lines from any Asio byte stream, through a buffer of its own.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <asio/awaitable.hpp>
#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include "wisp/error.hpp"
#include "wisp/utf8.hpp"

namespace wisp {

// An I/O failure as an error, keeping the system's code.
inline Error io_error(const std::error_code& ec) {
  return Error(ec.message() + " (os error " + std::to_string(ec.value()) + ")", ec.value());
}

template <class Stream>
class LineReader {
 public:
  // What one read of the stream takes at most.
  static constexpr std::size_t buffer_size = 8192;

  explicit LineReader(Stream& stream) : stream_(stream) {}

  // Whether next() has a whole line at hand, without reading the stream.
  bool line_ready() const {
    return std::string_view(buffer_.data() + begin_, end_ - begin_).find('\n') != std::string_view::npos;
  }

  // The next line, "\n" included; the bytes after the last "\n" as a last
  // line; nullopt at end of stream. A line has no length limit; one that is
  // not UTF-8 is refused.
  asio::awaitable<Result<std::optional<std::string>>> next() {
    std::string line;
    for (;;) {
      std::string_view pending(buffer_.data() + begin_, end_ - begin_);
      if (auto lf = pending.find('\n'); lf != std::string_view::npos) {
        line.append(pending.substr(0, lf + 1));
        begin_ += lf + 1;
        co_return checked(std::move(line));
      }
      line.append(pending);
      begin_ = end_ = 0;
      std::error_code ec;
      std::size_t n = co_await stream_.async_read_some(asio::buffer(buffer_),
                                                       asio::redirect_error(asio::use_awaitable, ec));
      if (ec == asio::error::eof || ec == asio::error::broken_pipe) {
        if (line.empty()) co_return std::optional<std::string>();
        co_return checked(std::move(line));
      }
      if (ec) co_return io_error(ec);
      end_ = n;
    }
  }

 private:
  static Result<std::optional<std::string>> checked(std::string line) {
    if (!utf8::valid(line)) return Error("stream did not contain valid UTF-8");
    return std::optional<std::string>(std::move(line));
  }

  Stream& stream_;
  std::array<char, buffer_size> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace wisp
