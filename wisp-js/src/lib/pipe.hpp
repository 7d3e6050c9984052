#pragma once
// The addon's work on the hub's pipe: opening it for `connect`, the reader
// that hands every received line to JavaScript, and the task that writes
// what `send` queued.

#include <memory>
#include <string>
#include <string_view>

#include <asio/awaitable.hpp>
#include <asio/windows/stream_handle.hpp>

#include "napi/channel.hpp"
#include "napi/reference.hpp"
#include "wisp/error.hpp"
#include "wisp/sync/split.hpp"
#include "wisp/sync/watch.hpp"

namespace wisp_js {

// The two halves of one connection; the pipe is closed when both are gone.
using PipeReadHalf = wisp::ReadHalf<asio::windows::stream_handle>;
using PipeWriteHalf = wisp::WriteHalf<asio::windows::stream_handle>;

// `onLine`, kept alive while the reader or a queued delivery holds a share.
using CallbackRecord = std::shared_ptr<napi::Reference>;

// Opens the pipe, waiting a while for a busy one; on success puts the new
// reader's stop signal into SHUTDOWN, starts `read_lines` on RUNTIME and
// gives the write half.
wisp::Result<PipeWriteHalf> open_pipe(std::string_view address, CallbackRecord on_line,
                                      napi::DeliveryChannel::Handle channel);

// Hands every line to `on_line` until end of stream, a read or UTF-8 error,
// or the stop signal (a value sent, or its sender dropped).
asio::awaitable<void> read_lines(PipeReadHalf read_half, wisp::watch::Receiver<bool> stop, CallbackRecord on_line,
                                      napi::DeliveryChannel::Handle channel);

// Calls `onLine` with one line. JavaScript thread.
void deliver_line(napi_env env, const std::string& line, const napi::Reference& on_line);

// Writes the queued messages unchanged, one write each in queue order, over
// the connection current at each write, if there is one; ends once the
// queue is empty.
asio::awaitable<void> write_messages();

}  // namespace wisp_js
