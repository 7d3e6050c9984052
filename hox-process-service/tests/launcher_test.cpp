// The launcher plug-in in the stand-in host: what it prints, what it starts,
// what its destroy ends, and what it does when the host gives it nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "launcher_fixture.hpp"
#include "win32/exports.hpp"
#include "win32/hox_host.hpp"
#include "win32/result.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

using namespace launcher_test;
using testing_win32::HoxHost;
using testing_win32::succeeded;

namespace {

// The launcher library's path, used both to load it into hosts and to read its export table.
const std::string launcher_dll = HOXPROCESSSERVICE_DLL;

// A host with the launcher loaded as "launcher".
std::unique_ptr<HoxHost> host_with_launcher(const std::wstring& exe = testing_win32::hoxhost_exe()) {
  // A function returning a value cannot use ASSERT, so failures are recorded with EXPECT, and
  // callers stop on a null result with ASSERT_TRUE.
  auto host = HoxHost::start(exe);
  EXPECT_TRUE(succeeded(host));
  if (!host) return nullptr;
  EXPECT_TRUE(succeeded((*host)->load("launcher", launcher_dll)));
  return std::move(*host);
}

// The folder is everything before the last backslash; widget_beside then builds the path the
// launcher is expected to print.
std::string folder_of(const std::wstring& exe) { return wisp::narrow(exe.substr(0, exe.find_last_of(L'\\'))); }

std::string widget_beside(const std::wstring& exe) {
  return folder_of(exe) + "\\resources\\libs\\dockling\\dockling.exe";
}

}  // namespace

// Any export beyond the two entry points makes the list differ.
TEST(Launcher, ExportsOnlyTheEntryPoints) {
  auto names = testing_win32::exported_names(testing_win32::windows_path(launcher_dll));
  ASSERT_TRUE(succeeded(names));
  EXPECT_EQ(*names, (std::vector<std::string>{"hox_library_destroy", "hox_library_init"}));
}

TEST(Launcher, StartsTheWidgetWithTheAddressAndDestroyEndsIt) {
  auto host = host_with_launcher();
  ASSERT_TRUE(host);
  // The address must be in the host's map before init, since the launcher reads it only there.
  ASSERT_TRUE(succeeded(host->set("wisp_addr", hub_address)));
  ASSERT_TRUE(succeeded(host->init("launcher")));
  auto widget = wait_for_widget(*host, 0);
  ASSERT_TRUE(widget);
  Process process(widget->pid);

  auto output = host->output();
  ASSERT_GE(output.size(), 2u);
  EXPECT_EQ(output[0], "spawning process service: dockling (endpoint=" + hub_address + ")");
  EXPECT_EQ(output[1], "find process file: " + widget_beside(testing_win32::hoxhost_exe()));
  EXPECT_EQ(widget->args, std::vector<std::string>{hub_address});
  // The widget writes to the host's own standard error too.
  EXPECT_TRUE(host->wait_for_error(
      [&](const std::string& l) { return l == "widget-recorder: pid " + std::to_string(widget->pid) + " stderr"; }));

  ASSERT_TRUE(succeeded(host->destroy("launcher")));
  // 1 is the code hox_library_destroy passes to TerminateProcess, so this shows destroy ended the
  // widget.
  EXPECT_EQ(process.wait_exit(), std::optional<DWORD>(1));

  // A second destroy finds the widget ended and does nothing more.
  auto lines = host->output().size();
  // The handles stay in the thread's slot, so this destroy targets an already ended process and
  // must add no output.
  ASSERT_TRUE(succeeded(host->destroy("launcher")));
  EXPECT_EQ(host->output().size(), lines);
  auto code = host->stop();
  ASSERT_TRUE(succeeded(code));
  EXPECT_EQ(*code, 0u);
}

TEST(Launcher, HostileValuesArriveAsOneArgumentUnchanged) {
  auto host = host_with_launcher();
  ASSERT_TRUE(host);
  // The values cover blanks, quotes, a value that would split into extra arguments, trailing and
  // inner backslashes, an empty value, surrounding blanks, a tab and non-ASCII UTF-8.
  const std::string values[] = {
      "two words",
      "\"quoted\" \"twice\"",
      "\\\\.\\pipe\\wisp-x\" --second \"arg",
      "trailing backslash\\",
      "back\\\\\"slash",
      "",
      " blanks around ",
      "tab\there",
      "\xc3\xbcnicode \xe2\x98\x83",
  };
  std::size_t started = 0;
  for (const auto& value : values) {
    ASSERT_TRUE(succeeded(host->set("wisp_addr", value)));
    ASSERT_TRUE(succeeded(host->init("launcher")));
    // Each init starts a new widget and every report stays in the output, so the nth report
    // belongs to the nth value.
    auto widget = wait_for_widget(*host, started++);
    ASSERT_TRUE(widget) << value;
    Process process(widget->pid);
    EXPECT_EQ(widget->args, std::vector<std::string>{value});
    EXPECT_TRUE(host->wait_for_output(
        [&](const std::string& l) { return l == "spawning process service: dockling (endpoint=" + value + ")"; }));
    ASSERT_TRUE(succeeded(host->destroy("launcher")));
    EXPECT_EQ(process.wait_exit(), std::optional<DWORD>(1)) << value;
  }
}

TEST(Launcher, AMissingWidgetIsReportedAndLeavesNothingToDestroy) {
  struct Case {
    bool widget_folder;
    unsigned long code;
  };
  // Without its folder the widget's path is not found either.
  for (auto c : {Case{true, ERROR_FILE_NOT_FOUND}, Case{false, ERROR_PATH_NOT_FOUND}}) {
    HostFolder folder;
    if (c.widget_folder) folder.add_widget_folder();
    auto host = host_with_launcher(folder.exe());
    ASSERT_TRUE(host);
    ASSERT_TRUE(succeeded(host->set("wisp_addr", hub_address)));
    ASSERT_TRUE(succeeded(host->init("launcher")));
    ASSERT_TRUE(succeeded(host->destroy("launcher")));
    // The message is built with the same os_error formatting that spawn's error uses, and the
    // suffix check pins down its form.
    auto expected_error = "cannot spawn " + wisp::os_error(c.code).text();
    EXPECT_TRUE(expected_error.ends_with("(os error " + std::to_string(c.code) + ")"));
    // A failed spawn is printed to standard output and leaves the slot empty, so the destroy
    // before it adds nothing.
    EXPECT_EQ(host->output(), (std::vector<std::string>{
                                  "spawning process service: dockling (endpoint=" + hub_address + ")",
                                  "find process file: " + widget_beside(folder.exe()),
                                  expected_error,
                              }));

    // Once the widget is there, the same thread starts it from the folder with blanks.
    folder.add_widget();
    // The earlier spawn failed, so the slot is still empty and this init fills it.
    ASSERT_TRUE(succeeded(host->init("launcher")));
    auto widget = wait_for_widget(*host, 0);
    ASSERT_TRUE(widget);
    Process process(widget->pid);
    ASSERT_TRUE(succeeded(host->destroy("launcher")));
    EXPECT_EQ(process.wait_exit(), std::optional<DWORD>(1));
    ASSERT_TRUE(succeeded(host->stop()));
  }
}

TEST(Launcher, DestroyEndsOnlyTheLastWidgetOfItsThread) {
  auto host = host_with_launcher();
  ASSERT_TRUE(host);
  ASSERT_TRUE(succeeded(host->set("wisp_addr", hub_address)));
  // The widgets report in any order; one at a time tells which is which.
  ASSERT_TRUE(succeeded(host->init("launcher", "one")));
  auto first = wait_for_widget(*host, 0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(succeeded(host->init("launcher", "one")));
  auto second = wait_for_widget(*host, 1);
  ASSERT_TRUE(second);
  Process first_process(first->pid);
  Process second_process(second->pid);

  ASSERT_TRUE(succeeded(host->destroy("launcher", "one")));
  // Only the second widget ends: the first's handles were closed when the second took the slot.
  EXPECT_EQ(second_process.wait_exit(), std::optional<DWORD>(1));
  // The first was replaced in the slot before the destroy: it runs on.
  EXPECT_TRUE(first_process.running());

  // Ending the host's test run ends what it left behind.
  host.reset();
  // Any exit code will do here; only the ending matters.
  EXPECT_TRUE(first_process.wait_exit());
}

TEST(Launcher, DestroyOnAnotherThreadLeavesTheWidgetRunning) {
  auto host = host_with_launcher();
  ASSERT_TRUE(host);
  ASSERT_TRUE(succeeded(host->set("wisp_addr", hub_address)));
  ASSERT_TRUE(succeeded(host->init("launcher", "a")));
  auto a = wait_for_widget(*host, 0);
  ASSERT_TRUE(a);
  Process a_process(a->pid);

  // Thread b has no widget yet, so this destroy finds its slot empty and leaves a's widget alone.
  ASSERT_TRUE(succeeded(host->destroy("launcher", "b")));
  // Thread b's own widget ends by its destroy; by then a's would have ended too.
  ASSERT_TRUE(succeeded(host->init("launcher", "b")));
  auto b = wait_for_widget(*host, 1);
  ASSERT_TRUE(b);
  Process b_process(b->pid);
  ASSERT_TRUE(succeeded(host->destroy("launcher", "b")));
  EXPECT_EQ(b_process.wait_exit(), std::optional<DWORD>(1));
  EXPECT_TRUE(a_process.running());

  ASSERT_TRUE(succeeded(host->destroy("launcher", "a")));
  EXPECT_EQ(a_process.wait_exit(), std::optional<DWORD>(1));
}

TEST(Launcher, WithoutAUsableAddressNothingStartsAndTheHostGoesOn) {
  struct Case {
    const char* name;
    std::wstring host;
    std::optional<std::string> value;
    std::string error;
  };
  const std::string prefix = "hoxprocessservice: widget not started: ";
  const Case cases[] = {
      {"no host function", testing_win32::hoxhost_noexports_exe(), hub_address,
       prefix + "the host application does not export hox_get_global_map_string"},
      {"no value", testing_win32::hoxhost_exe(), std::nullopt,
       prefix + "the host application holds no value under \"wisp_addr\""},
      {"not UTF-8", testing_win32::hoxhost_exe(), "\\\\.\\pipe\\wisp-\xff\xfe\xc0\xaf",
       prefix + "the value under \"wisp_addr\" is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = host_with_launcher(c.host);
    ASSERT_TRUE(host);
    // With no value the entry is never set, which makes the "no value" case. set_bytes stores the
    // third case's bytes.
    if (c.value) {
      ASSERT_TRUE(succeeded(host->set_bytes("wisp_addr", *c.value)));
    }
    ASSERT_TRUE(succeeded(host->init("launcher")));
    ASSERT_TRUE(succeeded(host->destroy("launcher")));
    auto code = host->stop();
    ASSERT_TRUE(succeeded(code));
    // Exit code 0 shows the failure stayed inside hox_library_init.
    EXPECT_EQ(*code, 0u);
    // Each failure gives one standard-error line with the error chain after "widget not started".
    // Nothing reaches standard output, since start_widget stops before its first print.
    EXPECT_EQ(host->errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(host->output(), std::vector<std::string>{});
  }
}
