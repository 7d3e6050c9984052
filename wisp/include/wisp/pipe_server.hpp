#pragma once
// The server end of the hub's pipe: instances with the hub's options, and
// the wait for a client on one.

#include <string>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include "wisp/dispatcher.hpp"
#include "wisp/error.hpp"

namespace wisp::dispatcher {

// A new instance of the pipe `name`, registered with the executor's
// completion port. Only the `first` instance insists on being the first.
Result<Pipe> create_instance(const asio::any_io_executor& executor, const std::wstring& name, bool first);

// Waits for a client on `pipe`. A client that came (and perhaps went again)
// before the wait counts as connected.
asio::awaitable<Result<void>> wait_for_client(Pipe& pipe);

}  // namespace wisp::dispatcher
