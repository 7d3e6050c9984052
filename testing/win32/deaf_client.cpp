#include "win32/deaf_client.hpp"

#include "win32/pipe_peer.hpp"
#include "win32/pipe_state.hpp"

namespace testing_win32 {

wisp::Result<std::unique_ptr<DeafClient>> DeafClient::open(const std::string& address) {
  auto pipe = open_pipe(address);
  if (!pipe) return std::move(pipe).error();
  return std::unique_ptr<DeafClient>(new DeafClient(*pipe));
}

DeafClient::~DeafClient() { CloseHandle(pipe_); }

wisp::Result<void> DeafClient::write(std::string_view bytes) { return write_pipe(pipe_, bytes); }

bool DeafClient::broken() const { return pipe_state(pipe_) == PipeState::closing; }

}  // namespace testing_win32
