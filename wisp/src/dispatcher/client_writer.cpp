// The write side of one client: its writer lock, and the note of when the
// write in progress last moved, which the stall watch reads.

#include <algorithm>
#include <utility>

#include <asio/buffer.hpp>
#include <asio/completion_condition.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "wisp/dispatcher.hpp"
#include "wisp/line_reader.hpp"

namespace wisp::dispatcher {

ClientWriter::ClientWriter(WriteHalf<Pipe> half) : half_(half), closer_(std::move(half)) {}

asio::awaitable<ClientWriter::Held> ClientWriter::hold() { co_return Held(*this, co_await half_.lock()); }

asio::awaitable<Result<void>> ClientWriter::write(std::string_view bytes) {
  auto held = co_await hold();
  co_return co_await held.write(bytes);
}

void ClientWriter::close() { closer_.close(); }

void ClientWriter::end_if_stalled(Clock::time_point now, Clock::duration limit) {
  const Clock::time_point moved = moved_.load();
  if (moved != Clock::time_point() && now - moved >= limit) close();
}

// One write operation of all the bytes, handed to the pipe in pieces; each
// piece taken counts as progress.
asio::awaitable<Result<void>> ClientWriter::write_whole(WriteHalf<Pipe>& half, std::string_view bytes) {
  auto note_progress = [this](const std::error_code& ec, std::size_t written) {
    moved_.store(Clock::now());
    return std::min(asio::transfer_all()(ec, written), write_piece);
  };
  std::error_code ec;
  co_await asio::async_write(half, asio::buffer(bytes.data(), bytes.size()), note_progress,
                             asio::redirect_error(asio::use_awaitable, ec));
  moved_.store(Clock::time_point());
  if (ec) co_return io_error(ec);
  co_return Result<void>();
}

}  // namespace wisp::dispatcher
