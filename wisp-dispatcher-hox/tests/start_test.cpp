// hox_library_init's work when the run time's worker threads cannot all
// start: one line on standard error, no hub, nothing published, and no
// thread left behind.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "start.hpp"
#include "win32/std_capture.hpp"

namespace {

std::atomic<int> published = 0;

}  // namespace

// The host function, exported by this test program as the host exports it.
extern "C" __declspec(dllexport) void hox_set_global_map_string(const char*, const char*) { ++published; }

namespace wispdispatcherhox {
namespace {

TEST(Start, AWorkerThatCannotStartLeavesNoHubAndNoThread) {
  const std::system_error no_thread(std::make_error_code(std::errc::resource_unavailable_try_again));
  std::atomic<int> started = 0, ended = 0;
  // Starts two workers, then fails as std::thread does when the system
  // has no thread to give.
  auto third_fails = [&](std::function<void()> body) {
    if (started == 2) throw no_thread;
    ++started;
    return std::thread([&ended, body = std::move(body)] {
      body();
      ++ended;
    });
  };
  std::optional<wisp::Runtime> runtime;

  testing_win32::StdCapture errors(STD_ERROR_HANDLE);
  start_and_publish([&]() -> wisp::Runtime& { return runtime.emplace(4, third_fails); });
  EXPECT_EQ(errors.finish(),
            std::string("wispdispatcherhox: no hub started: cannot start the run time: ") + no_thread.what() + "\n");

  EXPECT_FALSE(runtime);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(ended, 2) << "the started workers are joined";
  EXPECT_EQ(published, 0);
}

}  // namespace
}  // namespace wispdispatcherhox
