// The stand-in host and its driver: the string map, plug-in calls on named
// threads, and the host without exports.

#include <gtest/gtest.h>

#include <string>

#include "win32/exports.hpp"
#include "win32/hox_host.hpp"
#include "win32/result.hpp"

using testing_win32::HoxHost;
using testing_win32::succeeded;

namespace {

// Failure is recorded with EXPECT so that a null is still returned. The caller's ASSERT_TRUE(host)
// then ends the test. The default is the build that exports the host functions.
std::unique_ptr<HoxHost> start_host(const std::wstring& exe = testing_win32::hoxhost_exe()) {
  auto host = HoxHost::start(exe);
  EXPECT_TRUE(succeeded(host));
  return host ? std::move(*host) : nullptr;
}

bool starts_with(const std::string& line, const std::string& prefix) { return line.starts_with(prefix); }

// The thread id that the probe printed for `what` ("init" or "destroy").
std::string probe_thread(HoxHost& host, const std::string& what, std::size_t from) {
  // Searching from index `from` skips the lines of earlier calls that start the same way.
  auto line = host.wait_for_output([&](const std::string& l) { return starts_with(l, "probe " + what + " on "); },
                                   testing_win32::default_deadline, from);
  // "none" never equals a real thread id, so a missing line fails the comparisons instead of
  // crashing the test.
  if (!line) return "none";
  auto id = line->substr(("probe " + what + " on ").size());
  // Keeps the id up to the comma: "probe destroy on 1234, stored 5678" gives "1234". An init line
  // has no comma, so its whole remainder is kept.
  return id.substr(0, id.find(','));
}

}  // namespace

TEST(HoxHost, MapStoresCopiesAndListsEntriesByKey) {
  auto host = start_host();
  ASSERT_TRUE(host);
  // The value keeps its blanks, quotes and backslashes unchanged, because `set` stores the rest of
  // the line.
  ASSERT_TRUE(succeeded(host->set("b", "two words \"quoted\" \\ back")));
  ASSERT_TRUE(succeeded(host->set("a", "first")));
  ASSERT_TRUE(succeeded(host->set("a", "replaced")));
  // Bytes that are not valid text go through set-hex.
  ASSERT_TRUE(succeeded(host->set_bytes("raw", "\xff\xfe")));

  auto value = host->get("b");
  ASSERT_TRUE(succeeded(value));
  EXPECT_EQ(*value, std::optional<std::string>("two words \"quoted\" \\ back"));
  auto absent = host->get("missing");
  ASSERT_TRUE(succeeded(absent));
  EXPECT_EQ(*absent, std::nullopt);

  auto map = host->map();
  ASSERT_TRUE(succeeded(map));
  std::map<std::string, std::string> expected{
      {"a", "replaced"}, {"b", "two words \"quoted\" \\ back"}, {"raw", "\xff\xfe"}};
  // The replaced value of "a" is the only one listed, and the entries come in key order.
  EXPECT_EQ(*map, expected);

  auto code = host->stop();
  ASSERT_TRUE(succeeded(code));
  EXPECT_EQ(*code, 0u);
}

TEST(HoxHost, RefusesWhatItCannotDo) {
  auto host = start_host();
  ASSERT_TRUE(host);
  struct Case {
    std::string command;
    std::string reply_start;
  };
  // Only the start of each reply is compared, because the load error ends with the system's
  // message. "0" fails because hex needs an even number of digits.
  const Case cases[] = {
      {"load nothing C:\\no\\such\\plugin.dll", "cannot load C:\\no\\such\\plugin.dll: "},
      {"init unloaded", "no plug-in unloaded"},
      {"unload unloaded", "no plug-in unloaded"},
      {"frobnicate", "unknown command: frobnicate"},
      {"set-hex key 0", "usage: set-hex KEY HEX"},
  };
  for (const auto& c : cases) {
    auto reply = host->command(c.command);
    ASSERT_FALSE(reply.ok()) << c.command;
    EXPECT_TRUE(reply.error().chain().back().starts_with(c.reply_start)) << reply.error().report();
  }
  // A library without the entry points loads, but has nothing to call.
  ASSERT_TRUE(succeeded(host->load("kernel", "C:\\windows\\system32\\kernel32.dll")));
  // kernel32 loads, but the lookup of hox_library_init finds nothing.
  auto reply = host->init("kernel");
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().chain().back(), "kernel has no hox_library_init");
}

TEST(HoxHost, CallsEntryPointsOnTheNamedThreads) {
  auto host = start_host();
  ASSERT_TRUE(host);
  ASSERT_TRUE(succeeded(host->load("probe", HOXPROBE_DLL)));

  ASSERT_TRUE(succeeded(host->init("probe")));
  // Each call prints one probe line, so the n-th call's line is searched from index n.
  auto command_thread = probe_thread(*host, "init", 0);
  ASSERT_TRUE(succeeded(host->init("probe", "a")));
  auto a = probe_thread(*host, "init", 1);
  ASSERT_TRUE(succeeded(host->init("probe", "b")));
  auto b = probe_thread(*host, "init", 2);
  // Naming "a" again reuses the worker thread made by the first call on "a".
  ASSERT_TRUE(succeeded(host->destroy("probe", "a")));
  auto a_again = probe_thread(*host, "destroy", 3);

  EXPECT_NE(command_thread, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, a_again);
  // The probe wiped its own texts after the call; the host kept copies.
  auto stored = host->get("probe_thread");
  ASSERT_TRUE(succeeded(stored));
  EXPECT_EQ(*stored, std::optional<std::string>(b));
  EXPECT_EQ(host->output().back(), "probe destroy on " + a + ", stored " + b);

  ASSERT_TRUE(succeeded(host->unload("probe")));
  EXPECT_FALSE(host->init("probe").ok()) << "an unloaded plug-in is no longer known";
}

TEST(HoxHost, ExportsTheHostFunctionsFromTheExecutable) {
  auto names = testing_win32::exported_names(testing_win32::hoxhost_exe());
  ASSERT_TRUE(succeeded(names));
  EXPECT_EQ(*names, (std::vector<std::string>{"hox_get_global_map_string", "hox_set_global_map_string"}));
  auto none = testing_win32::exported_names(testing_win32::hoxhost_noexports_exe());
  ASSERT_TRUE(succeeded(none));
  EXPECT_EQ(*none, std::vector<std::string>{});
}

TEST(HoxHost, HostWithoutExportsOffersNoHostFunctions) {
  auto host = start_host(testing_win32::hoxhost_noexports_exe());
  ASSERT_TRUE(host);
  ASSERT_TRUE(succeeded(host->load("probe", HOXPROBE_DLL)));
  ASSERT_TRUE(succeeded(host->init("probe")));
  // The probe prints this line when its lookup of the host functions fails.
  EXPECT_TRUE(host->wait_for_output([](const std::string& l) { return l == "probe: no host functions"; }));
}
