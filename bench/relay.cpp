/*
 * Serves the bench's raw relay: it accepts two clients in turn on one pipe name, splits each pipe
 * into halves and runs two copy loops at once, A to B and B to A. The || of the two loops
 * completes as soon as one finishes and cancels the other, so relay ends with the result of
 * whichever direction ended first: success on end of stream or a broken pipe, the I/O error
 * otherwise.
 */
#include "relay.hpp"

#include <array>
#include <utility>

#include <asio/buffer.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "wisp/dispatcher.hpp"
#include "wisp/line_reader.hpp"
#include "wisp/pipe_server.hpp"
#include "wisp/wide.hpp"

namespace {

using wisp::dispatcher::Pipe;
using namespace asio::experimental::awaitable_operators;

// Copies what `from` gives to `to`, one write per read, with a buffer as
// large as the hub's line reader's.
asio::awaitable<wisp::Result<void>> copy(wisp::ReadHalf<Pipe> from, wisp::WriteHalf<Pipe> to) {
  // As large as the hub's line-reader buffer, with one write per read, so the relay moves bytes in
  // chunks of the same size as the hub reads them.
  std::array<char, wisp::LineReader<wisp::ReadHalf<Pipe>>::buffer_size> buffer;
  for (;;) {
    std::error_code ec;
    std::size_t n = co_await from.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, ec));
    // End of stream and a broken pipe are the normal ends of a run, not failures.
    if (ec == asio::error::eof || ec == asio::error::broken_pipe) co_return wisp::Result<void>();
    if (ec) co_return wisp::io_error(ec);
    co_await asio::async_write(to, asio::buffer(buffer.data(), n), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return wisp::io_error(ec);
  }
}

asio::awaitable<wisp::Result<Pipe>> accept(const std::wstring& name, bool first) {
  auto pipe = wisp::dispatcher::create_instance(co_await asio::this_coro::executor, name, first);
  if (!pipe) co_return pipe;
  auto connected = co_await wisp::dispatcher::wait_for_client(*pipe);
  if (!connected) co_return std::move(connected).error();
  co_return pipe;
}

}  // namespace

asio::awaitable<wisp::Result<void>> relay(std::string address) {
  const std::wstring name = wisp::widen(address);
  auto a = co_await accept(name, true);
  if (!a) co_return std::move(a).error();
  // B's instance is created only after A has connected, so the first client to connect is always
  // A.
  auto b = co_await accept(name, false);
  if (!b) co_return std::move(b).error();
  auto [a_read, a_write] = wisp::split(std::move(*a));
  auto [b_read, b_write] = wisp::split(std::move(*b));
  // Named first: GCC 12 mishandles temporaries inside a co_await.
  auto both = copy(std::move(a_read), std::move(b_write)) || copy(std::move(b_read), std::move(a_write));
  auto ended = co_await std::move(both);
  // Hands back the Result of the loop that finished, whichever side of the || it was.
  co_return std::visit([](auto& result) { return std::move(result); }, ended);
}
