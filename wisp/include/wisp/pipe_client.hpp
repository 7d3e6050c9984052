#pragma once
// The client end of the hub's named pipe: the one way this system opens it.

#include <string_view>

#include <asio/any_io_executor.hpp>
#include <asio/windows/stream_handle.hpp>

#include "wisp/error.hpp"

namespace wisp {

// One CreateFileW on `address`: read and write, no sharing, an existing pipe
// only, overlapped, identification-level impersonation. No wait for a busy
// pipe and no second attempt; a failure carries the system's message and
// "(os error N)".
Result<void*> open_pipe_client(std::string_view address);

// open_pipe_client, then the handle registered with `executor`'s completion
// port; the handle is closed again when that registration fails.
Result<asio::windows::stream_handle> connect_pipe_client(const asio::any_io_executor& executor,
                                                         std::string_view address);

}  // namespace wisp
