/*
 * Creates the pipe's listening instance, then opens a client onto it and keeps both, so no
 * instance is free until listen_again.
 */
#include "win32/busy_pipe.hpp"

namespace testing_win32 {

wisp::Result<std::unique_ptr<BusyPipe>> BusyPipe::make(const std::string& address) {
  auto instance = PipePeer::listen(address);
  if (!instance) return std::move(instance).error();
  auto taker = PipePeer::open(address);
  if (!taker) return std::move(taker).error();
  return std::unique_ptr<BusyPipe>(new BusyPipe(address, std::move(*instance), std::move(*taker)));
}

}  // namespace testing_win32
