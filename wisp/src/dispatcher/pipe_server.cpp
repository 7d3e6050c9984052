// Pipe instances made the hub's way, and the wait for their clients.

#include "wisp/pipe_server.hpp"

#include <windows.h>

#include <utility>

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/windows/overlapped_ptr.hpp>

#include "wisp/os_error.hpp"

namespace wisp::dispatcher {

namespace {

// Overlapped, so that asio's completion port drives the connect and every read and write on the
// handle.
constexpr DWORD open_mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
// A byte stream both ways; clients from other machines are refused.
constexpr DWORD pipe_mode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
constexpr DWORD buffer_size = 65536;

// Starts ConnectNamedPipe as an asio operation. The handler runs exactly once, either when the
// completion port reports the end or at once from here.
template <class Token>
auto async_wait_for_client(Pipe& pipe, Token&& token) {
  return asio::async_initiate<Token, void(std::error_code, std::size_t)>(
      [&pipe](auto handler) {
        asio::windows::overlapped_ptr op(pipe.get_executor(), std::move(handler));
        BOOL connected = ConnectNamedPipe(pipe.native_handle(), op.get());
        DWORD error = connected ? ERROR_SUCCESS : GetLastError();
        // `op` must not complete here as well, or the handler would run twice.
        if (connected || error == ERROR_IO_PENDING) {
          op.release();  // the completion port reports the end
        } else if (error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA) {
          op.complete({}, 0);
        } else {
          op.complete(std::error_code(static_cast<int>(error), asio::error::get_system_category()), 0);
        }
      },
      token);
}

}  // namespace

// With `first`, creation fails if any instance of `name` already exists, so a second hub on one
// address stops here.
Result<Pipe> create_instance(const asio::any_io_executor& executor, const std::wstring& name, bool first) {
  HANDLE handle = CreateNamedPipeW(name.c_str(), open_mode | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                   pipe_mode, PIPE_UNLIMITED_INSTANCES, buffer_size, buffer_size, 0,
                                   nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  Pipe pipe(executor);
  std::error_code ec;
  pipe.assign(handle, ec);
  // The pipe object does not own the handle, so it is closed here.
  if (ec) {
    CloseHandle(handle);
    return os_error(static_cast<unsigned long>(ec.value()));
  }
  return pipe;
}

asio::awaitable<Result<void>> wait_for_client(Pipe& pipe) {
  std::error_code ec;
  co_await async_wait_for_client(pipe, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return os_error(static_cast<unsigned long>(ec.value()));
  co_return Result<void>();
}

}  // namespace wisp::dispatcher
