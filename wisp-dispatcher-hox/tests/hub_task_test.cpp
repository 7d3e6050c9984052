// The plug-in's hub task: a hub that stops, with a failure or with an
// exception, ends its task with one report on standard error.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <new>
#include <string>
#include <system_error>

#include "hub_task.hpp"
#include "win32/std_capture.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/wide.hpp"

namespace wispdispatcherhox {
namespace {

const std::string address = "\\\\.\\pipe\\wisp-task-test-" + std::to_string(GetCurrentProcessId());

// What the hub task that runs `serve` writes to standard error until it ends.
std::string report_of(Serve serve) {
  wisp::Runtime runtime(2);
  testing_win32::StdCapture errors(STD_ERROR_HANDLE);
  auto task = start_hub(runtime, address, std::move(serve));
  EXPECT_EQ(task.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  return errors.finish();
}

TEST(HubTask, FailureIsReportedOnStandardErrorAndEndsTheTask) {
  // A pipe of that name that allows no further instance.
  HANDLE existing = CreateNamedPipeW(wisp::widen(address).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512,
                                     512, 0, nullptr);
  ASSERT_NE(existing, INVALID_HANDLE_VALUE);
  const std::string text = report_of([](std::string a) { return wisp::dispatcher::serve(std::move(a)); });
  CloseHandle(existing);
  EXPECT_TRUE(text.starts_with("wispdispatcherhox: the hub on " + address + " stopped: ")) << text;
  // "Access denied" on Windows; Wine reports the pipe busy.
  EXPECT_TRUE(text.find("(os error 5)") != std::string::npos || text.find("(os error 231)") != std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("\n"));
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

// An exception out of the hub is reported as a failure is.
TEST(HubTask, ExceptionIsReportedAsAFailure) {
  const std::system_error lock_failure(std::make_error_code(std::errc::resource_deadlock_would_occur));
  struct Case {
    Serve serve;
    std::string what;
  };
  const Case cases[] = {
      {[](std::string) -> asio::awaitable<wisp::Result<void>> {
         throw std::bad_alloc();
         co_return wisp::Result<void>();
       },
       std::bad_alloc().what()},
      {[lock_failure](std::string) -> asio::awaitable<wisp::Result<void>> {
         throw lock_failure;
         co_return wisp::Result<void>();
       },
       lock_failure.what()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report_of(c.serve), "wispdispatcherhox: the hub on " + address + " stopped: " + c.what + "\n");
  }
}

}  // namespace
}  // namespace wispdispatcherhox
