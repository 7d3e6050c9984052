#pragma once
// A pipe on which no instance listens, as the hub's for a moment between two
// connections: its one instance is taken by a client of its own, and the
// test makes the next instance when it wants to.

#include <memory>
#include <string>

#include "win32/pipe_peer.hpp"
#include "wisp/error.hpp"

namespace testing_win32 {

class BusyPipe {
 public:
  static wisp::Result<std::unique_ptr<BusyPipe>> make(const std::string& address);

  // The next instance, listening for the next client.
  wisp::Result<std::unique_ptr<PipePeer>> listen_again() const { return PipePeer::listen(address_, false); }

 private:
  BusyPipe(std::string address, std::unique_ptr<PipePeer> instance, std::unique_ptr<PipePeer> taker)
      : address_(std::move(address)), instance_(std::move(instance)), taker_(std::move(taker)) {}

  std::string address_;
  std::unique_ptr<PipePeer> instance_;
  std::unique_ptr<PipePeer> taker_;
};

}  // namespace testing_win32
