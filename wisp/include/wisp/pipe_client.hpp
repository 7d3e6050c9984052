#pragma once
// The client end of the hub's named pipe: the one way this system opens it.

#include <chrono>
#include <string_view>

#include <asio/any_io_executor.hpp>
#include <asio/windows/stream_handle.hpp>

#include "wisp/error.hpp"

namespace wisp {

// How long, in all, an open waits for a busy pipe. The hub makes its next
// instance only once it has taken the last connection, so two clients that
// start together may meet a moment in which no instance listens.
constexpr std::chrono::milliseconds busy_pipe_wait{5000};

// CreateFileW on `address`: read and write, no sharing, an existing pipe
// only, overlapped, identification-level impersonation. While every instance
// is busy it waits for one and tries again, until busy_pipe_wait has passed
// or the wait itself fails other than by running out; any other failure
// ends it at once. A failure carries the system's message and "(os error N)".
Result<void*> open_pipe_client(std::string_view address);

// open_pipe_client, then the handle registered with `executor`'s completion
// port; the handle is closed again when that registration fails.
Result<asio::windows::stream_handle> connect_pipe_client(const asio::any_io_executor& executor,
                                                         std::string_view address);

}  // namespace wisp
