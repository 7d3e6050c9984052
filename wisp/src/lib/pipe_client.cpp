#include "wisp/pipe_client.hpp"

#include <windows.h>

#include <system_error>

#include "wisp/line_reader.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace wisp {

Result<void*> open_pipe_client(std::string_view address) {
  std::wstring name = widen(address);
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_os_error();
  return static_cast<void*>(handle);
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
