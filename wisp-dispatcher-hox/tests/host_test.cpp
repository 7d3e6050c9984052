// The plug-in loaded into this test program, which is its host and exports
// the host function: the address that hox_library_init publishes opens as
// soon as the call has returned.

#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "win32/hox_host.hpp"
#include "wisp/pipe_client.hpp"

namespace {

std::mutex map_mutex;
std::string published_address;

std::string published() {
  std::lock_guard lock(map_mutex);
  return published_address;
}

}  // namespace

// The host function, as the host exports it; only "wisp_addr" is kept.
extern "C" __declspec(dllexport) void hox_set_global_map_string(const char* key, const char* value) {
  std::lock_guard lock(map_mutex);
  if (std::string(key) == "wisp_addr") published_address = value;
}

namespace {

// The launcher starts the widget as soon as init returns, and the widget's
// open waits only while the pipe is busy: a pipe not made yet fails it at
// once. So does this client, the system's own open.
TEST(PluginInHost, PublishedAddressOpensAtOnce) {
  HMODULE plugin = LoadLibraryW(testing_win32::windows_path(WISPDISPATCHERHOX_DLL).c_str());
  ASSERT_NE(plugin, nullptr);
  auto init = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(plugin, "hox_library_init")));
  ASSERT_NE(init, nullptr);
  constexpr int hubs = 10;
  std::vector<std::string> refused;
  for (int i = 0; i < hubs; ++i) {
    init();
    const std::string address = published();
    ASSERT_FALSE(address.empty());
    auto opened = wisp::open_pipe_client(address);
    if (opened) {
      CloseHandle(*opened);
    } else {
      refused.push_back(opened.error().report());
    }
  }
  EXPECT_EQ(refused, std::vector<std::string>{}) << refused.size() << " of " << hubs << " opens failed";
}

}  // namespace
