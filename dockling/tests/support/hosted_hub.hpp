#pragma once
// A hub as the host application has one: the stand-in host loads the hub
// plug-in, and the plug-in publishes the hub's address as "wisp_addr".

#include <memory>
#include <string>

#include "win32/hox_host.hpp"

namespace dockling::testing {

class HostedHub {
 public:
  HostedHub();
  const std::string& address() const { return address_; }
  // Waits until the hub listens, for a test client that opens the pipe once
  // (the widget waits for a busy pipe itself).
  void wait_listening() const;

 private:
  std::unique_ptr<testing_win32::HoxHost> host_;
  std::string address_;
};

}  // namespace dockling::testing
