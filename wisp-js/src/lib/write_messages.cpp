#include <cstdio>
#include <system_error>

#include <asio/buffer.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "pipe.hpp"
#include "process_values.hpp"
#include "wisp/line_reader.hpp"

namespace wisp_js {

asio::awaitable<void> write_messages() {
  for (;;) {
    // Released at the end of each turn, after the lock: its hold on the
    // event loop lasts until the message is written or reported.
    auto message = OUTBOX().take();
    if (!message) co_return;
    // Queued only once a connect succeeded, so a write half is there.
    auto writer = co_await WRITER().write();
    std::error_code ec;
    co_await asio::async_write(**writer, asio::buffer(message->text), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) {
      std::fprintf(stderr, "wisp_js: cannot send a message: %s\n", wisp::io_error(ec).report().c_str());
      std::fflush(stderr);
    }
  }
}

}  // namespace wisp_js
