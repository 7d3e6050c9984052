#include "support/hosted_hub.hpp"

#include <stdexcept>

#include "win32/wait.hpp"
#include "wisp/wide.hpp"

namespace dockling::testing {
namespace {

template <class T>
T checked(wisp::Result<T> result, const char* what) {
  if (!result) throw std::runtime_error(std::string(what) + ": " + result.error().report());
  return std::move(*result);
}

void checked(wisp::Result<void> result, const char* what) {
  if (!result) throw std::runtime_error(std::string(what) + ": " + result.error().report());
}

}  // namespace

HostedHub::HostedHub() {
  host_ = checked(testing_win32::HoxHost::start(), "starting the host");
  checked(host_->load("hub", WISPDISPATCHERHOX_DLL), "loading the hub plug-in");
  checked(host_->init("hub"), "starting the hub");
  auto address = checked(host_->get("wisp_addr"), "reading wisp_addr");
  // The read can succeed with no value when the key was never set.
  if (!address) throw std::runtime_error("the hub published no address");
  address_ = *address;
}

void HostedHub::wait_listening() const {
  std::wstring name = wisp::widen(address_);
  // Polls WaitNamedPipeW, 100 ms at a time, until a pipe instance at the address is free.
  if (!testing_win32::wait_until([&] { return WaitNamedPipeW(name.c_str(), 100) != 0; }))
    throw std::runtime_error("the hub does not listen at " + address_);
}

}  // namespace dockling::testing
