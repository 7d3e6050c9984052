#include "win32/deaf_client.hpp"

#include <winternl.h>

#include "win32/pipe_peer.hpp"

namespace testing_win32 {

namespace {

// The state of a pipe end whose other end has been closed.
constexpr ULONG pipe_closing_state = 4;

}  // namespace

wisp::Result<std::unique_ptr<DeafClient>> DeafClient::open(const std::string& address) {
  auto pipe = open_pipe(address);
  if (!pipe) return std::move(pipe).error();
  return std::unique_ptr<DeafClient>(new DeafClient(*pipe));
}

DeafClient::~DeafClient() { CloseHandle(pipe_); }

wisp::Result<void> DeafClient::write(std::string_view bytes) { return write_pipe(pipe_, bytes); }

bool DeafClient::broken() const {
  IO_STATUS_BLOCK status{};
  FILE_PIPE_LOCAL_INFORMATION info{};
  if (NtQueryInformationFile(pipe_, &status, &info, sizeof info, FilePipeLocalInformation) != 0) return false;
  return info.NamedPipeState == pipe_closing_state;
}

}  // namespace testing_win32
