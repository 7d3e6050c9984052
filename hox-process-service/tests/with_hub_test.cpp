// The two plug-ins together, as the host application runs them: the hub
// publishes its address, the launcher starts the widget with it and ends it.

#include <gtest/gtest.h>

#include <string>

#include "launcher_fixture.hpp"
#include "win32/hox_host.hpp"
#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"

using namespace launcher_test;
using testing_win32::HoxHost;
using testing_win32::succeeded;

TEST(LauncherWithHub, StartsTheWidgetWithThePublishedAddressAndDestroyEndsIt) {
  auto started = HoxHost::start();
  ASSERT_TRUE(succeeded(started));
  auto& host = **started;
  ASSERT_TRUE(succeeded(host.load("hub", WISPDISPATCHERHOX_DLL)));
  ASSERT_TRUE(succeeded(host.load("launcher", HOXPROCESSSERVICE_DLL)));
  ASSERT_TRUE(succeeded(host.init("hub")));
  ASSERT_TRUE(succeeded(host.init("launcher")));

  auto address = host.get("wisp_addr");
  ASSERT_TRUE(succeeded(address));
  ASSERT_TRUE(*address);
  const std::string& published = **address;
  EXPECT_EQ(published.size(), 46u);
  EXPECT_TRUE(published.starts_with("\\\\.\\pipe\\wisp-")) << published;

  auto widget = wait_for_widget(host, 0);
  ASSERT_TRUE(widget);
  Process process(widget->pid);
  EXPECT_EQ(widget->args, std::vector<std::string>{published});
  EXPECT_TRUE(host.wait_for_output(
      [&](const std::string& l) { return l == "spawning process service: dockling (endpoint=" + published + ")"; }));
  // The address the widget got is the hub's, and the hub serves it.
  EXPECT_TRUE(succeeded(testing_win32::PipePeer::open(published)));

  ASSERT_TRUE(succeeded(host.destroy("launcher")));
  EXPECT_EQ(process.wait_exit(), std::optional<DWORD>(1));
}
