// The plug-in's hub task: a hub that cannot start ends its task with one
// failure report on standard error.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "hub_task.hpp"
#include "wisp/wide.hpp"

namespace wispdispatcherhox {
namespace {

TEST(HubTask, FailureIsReportedOnStandardErrorAndEndsTheTask) {
  const std::string address = "\\\\.\\pipe\\wisp-task-test-" + std::to_string(GetCurrentProcessId());
  // A pipe of that name that allows no further instance.
  HANDLE existing = CreateNamedPipeW(wisp::widen(address).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512,
                                     512, 0, nullptr);
  ASSERT_NE(existing, INVALID_HANDLE_VALUE);

  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
  SetStdHandle(STD_ERROR_HANDLE, write_end);
  auto task = start_hub(address);
  auto status = task.wait_for(std::chrono::seconds(15));
  SetStdHandle(STD_ERROR_HANDLE, saved);
  CloseHandle(write_end);
  ASSERT_EQ(status, std::future_status::ready);

  std::string text;
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(read_end);
  CloseHandle(existing);
  EXPECT_TRUE(text.starts_with("wispdispatcherhox: the hub on " + address + " stopped: ")) << text;
  // "Access denied" on Windows; Wine reports the pipe busy.
  EXPECT_TRUE(text.find("(os error 5)") != std::string::npos || text.find("(os error 231)") != std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with("\n"));
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

}  // namespace
}  // namespace wispdispatcherhox
