#include <cstdio>
#include <variant>

#include <asio/experimental/awaitable_operators.hpp>

#include "pipe.hpp"
#include "wisp/line_reader.hpp"

namespace wisp_js {

using namespace asio::experimental::awaitable_operators;

asio::awaitable<void> read_lines(PipeReadHalf read_half, wisp::watch::Receiver<bool> stop, CallbackRecord on_line,
                                 napi::DeliveryChannel::Handle channel) {
  wisp::LineReader reader(read_half);
  for (;;) {
    // Looked at before every wait, so a stop that came while a line was
    // being taken still ends the reader once that line is handed on.
    if (stop.has_changed()) co_return;
    // The first of the next line and the stop signal; the other wait is
    // cancelled (a line cut short that way is never needed again). The
    // stop wait marks nothing seen, so losing the race loses no stop. Named
    // first: GCC 12 mishandles temporaries inside a co_await.
    auto first = reader.next() || stop.until_changed();
    auto event = co_await std::move(first);
    if (event.index() == 1) co_return;
    auto& line = std::get<0>(event);
    // A failed read or a line that is not UTF-8 ends the reader silently.
    if (!line || !line->has_value()) co_return;
    auto queued = channel.channel().queue(
        [line = std::move(**line), on_line](napi_env env) { deliver_line(env, line, *on_line); });
    if (!queued) {
      std::fprintf(stderr, "wisp_js: the reader stops: cannot hand a line to JavaScript: %s\n",
                   queued.error().report().c_str());
      std::fflush(stderr);
      co_return;
    }
  }
}

}  // namespace wisp_js
