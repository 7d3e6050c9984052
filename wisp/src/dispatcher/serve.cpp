// The hub's accept loop: exactly one pipe instance listens at a time; the
// next is made as soon as a client has taken the current one.

#include <windows.h>

#include <string>
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/windows/overlapped_ptr.hpp>

#include "stall_watch.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace wisp::dispatcher {

namespace {

constexpr DWORD open_mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
constexpr DWORD pipe_mode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
constexpr DWORD buffer_size = 65536;

// A new instance of the pipe, registered with the executor's completion port.
Result<Pipe> create_instance(const asio::any_io_executor& executor, const std::wstring& name, bool first) {
  HANDLE handle = CreateNamedPipeW(name.c_str(), open_mode | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                   pipe_mode, PIPE_UNLIMITED_INSTANCES, buffer_size, buffer_size, 0,
                                   nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  Pipe pipe(executor);
  std::error_code ec;
  pipe.assign(handle, ec);
  if (ec) {
    CloseHandle(handle);
    return os_error(static_cast<unsigned long>(ec.value()));
  }
  return pipe;
}

// Waits for a client on `pipe`. A client that came (and perhaps went again)
// before the wait counts as connected.
template <class Token>
auto async_wait_for_client(Pipe& pipe, Token&& token) {
  return asio::async_initiate<Token, void(std::error_code, std::size_t)>(
      [&pipe](auto handler) {
        asio::windows::overlapped_ptr op(pipe.get_executor(), std::move(handler));
        BOOL connected = ConnectNamedPipe(pipe.native_handle(), op.get());
        DWORD error = connected ? ERROR_SUCCESS : GetLastError();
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

asio::awaitable<Result<void>> wait_for_client(Pipe& pipe) {
  std::error_code ec;
  co_await async_wait_for_client(pipe, asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return os_error(static_cast<unsigned long>(ec.value()));
  co_return Result<void>();
}

}  // namespace

HubState HubState::create() {
  return HubState{std::make_shared<std::atomic<std::int32_t>>(1), std::make_shared<RwLock<Clients>>(),
                  std::make_shared<RwLock<Ports>>(), std::make_shared<RwLock<QueuedLines>>()};
}

asio::awaitable<Result<void>> serve(std::string address, HubOptions options) {
  const auto executor = co_await asio::this_coro::executor;
  const std::wstring name = widen(address);
  HubState state = HubState::create();

  auto listening = create_instance(executor, name, true);
  if (!listening) co_return std::move(listening).error();
  const StallWatch watch(executor, state.clients, options.write_stall_limit);
  for (;;) {
    auto connected = co_await wait_for_client(*listening);
    if (!connected) co_return std::move(connected).error();
    Pipe pipe = std::move(*listening);
    listening = create_instance(executor, name, false);
    if (!listening) co_return std::move(listening).error();  // `pipe` closes as it goes
    asio::co_spawn(executor,
                   handle_connection(std::move(pipe), state.next_client_id, state.clients, state.ports,
                                     state.queued_lines),
                   asio::detached);
  }
}

}  // namespace wisp::dispatcher
