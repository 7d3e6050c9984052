#include "wisp/pipe_client.hpp"

#include <windows.h>

#include <chrono>
#include <system_error>

#include "wisp/line_reader.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace wisp {

Result<void*> open_pipe_client(std::string_view address) {
  const std::wstring name = widen(address);
  const auto deadline = std::chrono::steady_clock::now() + busy_pipe_wait;
  bool may_wait = true;
  for (;;) {
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                nullptr);
    if (handle != INVALID_HANDLE_VALUE) return static_cast<void*>(handle);
    const DWORD error = GetLastError();
    // Rounded up, so that what is left never reads as 0, which would mean
    // the pipe's own default time-out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (error != ERROR_PIPE_BUSY || !may_wait || left.count() <= 0) return os_error(error);
    // A wait that runs out is followed by an open that finds the pipe still
    // busy, or free at the last moment. Any other failed wait makes the next
    // open the last: the pipe may have gone (that open then fails with that,
    // whatever the wait gave), or the wait refuses this spelling of the name
    // while the open takes it, and would fail at once every time.
    if (!WaitNamedPipeW(name.c_str(), static_cast<DWORD>(left.count())) && GetLastError() != ERROR_SEM_TIMEOUT)
      may_wait = false;
  }
}

Result<asio::windows::stream_handle> connect_pipe_client(const asio::any_io_executor& executor,
                                                         std::string_view address) {
  auto handle = open_pipe_client(address);
  if (!handle) return handle.error();
  asio::windows::stream_handle pipe(executor);
  std::error_code ec;
  pipe.assign(*handle, ec);
  if (ec) {
    CloseHandle(*handle);
    return io_error(ec);
  }
  return pipe;
}

}  // namespace wisp
