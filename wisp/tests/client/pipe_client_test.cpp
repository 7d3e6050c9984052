// Opening the hub's pipe as a client: one attempt, failures with the
// system's code, no wait for a busy pipe.

#include <windows.h>

#include <chrono>

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "wisp/pipe_client.hpp"
#include "wisp/wide.hpp"

namespace {

std::string unique_pipe_name(const char* tag) {
  return std::string("\\\\.\\pipe\\wisp-client-test-") + tag + "-" + std::to_string(GetCurrentProcessId()) +
         "-" + std::to_string(GetTickCount());
}

// A listening instance the way the hub makes its instances.
HANDLE listening_instance(const std::string& name) {
  return CreateNamedPipeW(wisp::widen(name).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
}

TEST(PipeClient, MissingPipeFailsAtOnceWithCode2) {
  auto start = std::chrono::steady_clock::now();
  auto handle = wisp::open_pipe_client(unique_pipe_name("missing"));
  ASSERT_FALSE(handle);
  EXPECT_EQ(handle.error().os_code(), 2);
  EXPECT_NE(handle.error().text().find("(os error 2)"), std::string::npos) << handle.error().text();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PipeClient, OpensAListeningInstance) {
  auto name = unique_pipe_name("open");
  HANDLE server = listening_instance(name);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  asio::io_context io;
  auto pipe = wisp::connect_pipe_client(io.get_executor(), name);
  ASSERT_TRUE(pipe) << pipe.error().text();
  EXPECT_TRUE(pipe->is_open());
  CloseHandle(server);
}

TEST(PipeClient, BusyPipeFailsWithoutWaiting) {
  auto name = unique_pipe_name("busy");
  HANDLE server = listening_instance(name);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  auto first = wisp::open_pipe_client(name);
  ASSERT_TRUE(first) << first.error().text();

  // The only instance is taken; the pipe's default wait would be 50 ms, an
  // open that waited for a free instance would not come back with this code.
  auto second = wisp::open_pipe_client(name);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().os_code(), ERROR_PIPE_BUSY);
  EXPECT_NE(second.error().text().find("(os error 231)"), std::string::npos) << second.error().text();

  CloseHandle(*first);
  CloseHandle(server);
}

}  // namespace
