#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/strand.hpp>

#include "pipe.hpp"
#include "process_values.hpp"
#include "wisp/pipe_client.hpp"

namespace wisp_js {

wisp::Result<PipeWriteHalf> open_pipe(std::string_view address, CallbackRecord on_line,
                                      napi::DeliveryChannel::Handle channel) {
  auto pipe = wisp::connect_pipe_client(RUNTIME().executor(), address);
  if (!pipe) return std::move(pipe).error().context("cannot open the pipe " + std::string(address));
  auto [read_half, write_half] = wisp::split(std::move(*pipe));
  // The stop signal is in place before connect returns, so a destroy right
  // after it stops this reader. Replacing the sender ends the reader before.
  auto [sender, stop] = wisp::watch::channel(false);
  *SHUTDOWN().blocking_write() = StopSender{std::move(sender)};
  // On a strand: the reader races its two waits, which must never run at
  // once on two worker threads.
  asio::co_spawn(asio::make_strand(RUNTIME().executor()),
                 read_lines(std::move(read_half), std::move(stop), std::move(on_line), std::move(channel)),
                 asio::detached);
  return std::move(write_half);
}

}  // namespace wisp_js
