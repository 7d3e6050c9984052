// The hub plug-in in the stand-in host: what it publishes, that its hubs
// serve real clients, its diagnostics, and its behaviour in a host that lacks
// the host function and in one that unloads it.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "win32/exports.hpp"
#include "win32/hox_host.hpp"
#include "win32/pipe_peer.hpp"
#include "win32/result.hpp"
#include "wisp/message.hpp"

using testing_win32::HoxHost;
using testing_win32::PipePeer;
using testing_win32::succeeded;

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::string plugin = WISPDISPATCHERHOX_DLL;

// A host with the plug-in loaded as "hub".
std::unique_ptr<HoxHost> host_with_plugin(const std::wstring& exe = testing_win32::hoxhost_exe()) {
  auto host = HoxHost::start(exe);
  EXPECT_TRUE(succeeded(host));
  if (!host) return nullptr;
  EXPECT_TRUE(succeeded((*host)->load("hub", plugin)));
  return std::move(*host);
}

// Calls hox_library_init and reads what it published.
std::string init_and_read_address(HoxHost& host, const std::string& thread = {}) {
  EXPECT_TRUE(succeeded(host.init("hub", thread)));
  auto value = host.get("wisp_addr");
  EXPECT_TRUE(succeeded(value));
  return value && *value ? **value : std::string();
}

std::unique_ptr<PipePeer> open(const std::string& address) {
  auto peer = PipePeer::open(address);
  EXPECT_TRUE(succeeded(peer));
  return peer ? std::move(*peer) : nullptr;
}

// A client's round trip through the hub to a port of its own.
void expect_round_trip(const std::string& address, const std::string& port) {
  auto peer = open(address);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(succeeded(peer->write(R"({"RegisterPort":{"name":")" + port + "\"}}\n" + R"({"Request":{"from_client":0,"port":")" +
                                    port + R"(","request_id":1,"payload":null}})" "\n")));
  auto line = peer->next_line();
  ASSERT_TRUE(line) << "no answer from the hub at " << address;
  EXPECT_TRUE(line->starts_with(R"({"Request":{"from_client":)")) << *line;
}

TEST(Plugin, RequestAndResponseBetweenTwoClients) {
  auto host = host_with_plugin();
  ASSERT_TRUE(host);
  const std::string address = init_and_read_address(*host);
  ASSERT_FALSE(address.empty());

  auto caller = open(address);
  ASSERT_TRUE(caller);
  ASSERT_TRUE(host->wait_for_output([](const std::string& l) { return l == "add client_id: 1"; }));
  auto widget = open(address);
  ASSERT_TRUE(widget);
  ASSERT_TRUE(host->wait_for_output([](const std::string& l) { return l == "add client_id: 2"; }));

  const std::string registration = R"({"RegisterPort":{"name":"LyricWidgetProgram"}})";
  ASSERT_TRUE(succeeded(widget->write(registration + "\n")));
  // The two connections are read by parallel tasks: wait for the echo so
  // that the host's output has one order to check.
  ASSERT_TRUE(host->wait_for_output([&](const std::string& l) { return l == registration; }));
  const std::string sent =
      R"({"Request":{"from_client":0,"port":"LyricWidgetProgram","request_id":7,)"
      R"("payload":{"theme":"auto","action":"update_settings","enabled":true,"showMode":"both"}}})";
  ASSERT_TRUE(succeeded(caller->write(sent + "\n")));
  auto delivered = widget->next_line();
  ASSERT_TRUE(delivered);
  EXPECT_EQ(*delivered,
            R"({"Request":{"from_client":1,"port":"LyricWidgetProgram","request_id":7,)"
            R"("payload":{"action":"update_settings","enabled":true,"showMode":"both","theme":"auto"}}})" "\n");

  const std::string answer = R"({"Response":{"to_client":1, "port":"LyricWidgetProgram","request_id":7,"result":null}})";
  ASSERT_TRUE(succeeded(widget->write(answer + "\n")));
  auto answered = caller->next_line();
  ASSERT_TRUE(answered);
  EXPECT_EQ(*answered, answer + "\n");

  // The host's standard output: every line echoed and followed by an empty
  // one, and the Response's target with the client numbers.
  auto listed = host->wait_for_output([](const std::string& l) { return l.starts_with("1 ["); });
  ASSERT_TRUE(listed);
  EXPECT_TRUE(*listed == "1 [1, 2]" || *listed == "1 [2, 1]") << *listed;
  std::vector<std::string> expected{"add client_id: 1", "add client_id: 2", registration, "", sent, "", answer, "", *listed};
  ASSERT_TRUE(succeeded(host->stop()));
  EXPECT_EQ(host->output(), expected);
}

TEST(Plugin, PublishesANewAddressOfTheRightFormEachTime) {
  auto host = host_with_plugin();
  ASSERT_TRUE(host);
  std::set<std::string> addresses;
  for (int i = 0; i < 3; ++i) {
    const std::string address = init_and_read_address(*host, i == 1 ? "other" : "");
    ASSERT_EQ(address.size(), 46u) << address;
    EXPECT_TRUE(address.starts_with("\\\\.\\pipe\\wisp-")) << address;
    EXPECT_EQ(address.find_first_not_of(alphabet, 14), std::string::npos) << address;
    addresses.insert(address);
  }
  EXPECT_EQ(addresses.size(), 3u);
  // Every hub serves on, the earlier ones too.
  for (const auto& address : addresses) expect_round_trip(address, "p");
  ASSERT_TRUE(succeeded(host->stop()));
  EXPECT_EQ(host->errors(), std::vector<std::string>{});
}

TEST(Plugin, HubServesOnAfterDestroy) {
  auto host = host_with_plugin();
  ASSERT_TRUE(host);
  const std::string address = init_and_read_address(*host);
  expect_round_trip(address, "before");
  ASSERT_TRUE(succeeded(host->destroy("hub", "elsewhere")));
  EXPECT_TRUE(host->wait_for_output([](const std::string& l) { return l == "wispdispatcherhox destroy"; }));
  expect_round_trip(address, "after");
  auto published = host->get("wisp_addr");
  ASSERT_TRUE(succeeded(published));
  EXPECT_EQ(*published, std::optional<std::string>(address));
}

// A host may unload the plug-in after destroy. Its threads run on, so it
// stays loaded: the host lives on, and so does the hub.
TEST(Plugin, HostThatUnloadsThePluginLivesOn) {
  auto host = host_with_plugin();
  ASSERT_TRUE(host);
  const std::string address = init_and_read_address(*host);
  ASSERT_TRUE(succeeded(host->destroy("hub")));
  ASSERT_TRUE(succeeded(host->unload("hub")));
  // A round trip wakes the plug-in's threads, which would return into
  // unloaded code if it were.
  expect_round_trip(address, "after");
  ASSERT_TRUE(succeeded(host->get("wisp_addr"))) << "the host answers";
  auto code = host->stop();
  ASSERT_TRUE(succeeded(code));
  EXPECT_EQ(*code, 0u);
}

TEST(Plugin, ExportsTheTwoEntryPointsOnly) {
  auto names = testing_win32::exported_names(testing_win32::windows_path(plugin));
  ASSERT_TRUE(succeeded(names));
  EXPECT_EQ(*names, (std::vector<std::string>{"hox_library_destroy", "hox_library_init"}));
}

TEST(Plugin, HostWithoutTheSetFunctionGetsNoHubAndAClearLine) {
  auto host = host_with_plugin(testing_win32::hoxhost_noexports_exe());
  ASSERT_TRUE(host);
  ASSERT_TRUE(succeeded(host->init("hub")));
  EXPECT_TRUE(host->wait_for_error([](const std::string& l) {
    return l == "wispdispatcherhox: no hub started: the host does not export hox_set_global_map_string";
  }));
  // The host lives on, and its destroy call works as usual.
  ASSERT_TRUE(succeeded(host->destroy("hub")));
  EXPECT_TRUE(host->wait_for_output([](const std::string& l) { return l == "wispdispatcherhox destroy"; }));
  auto code = host->stop();
  ASSERT_TRUE(succeeded(code));
  EXPECT_EQ(*code, 0u);
}

}  // namespace
