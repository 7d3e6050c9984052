/*
 * Tests LineReader on a connected stream pair: one coroutine writes chunks and closes its end
 * while another records each line, the end of stream or a refusal, both on one io_context. Cases
 * cover lines split across writes, kept line ends, very long lines and bad UTF-8.
 */
#include "wisp/line_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/write.hpp>

#ifdef _WIN32
#include <windows.h>

#include <asio/windows/stream_handle.hpp>
#else
#include <asio/local/connect_pair.hpp>
#include <asio/local/stream_protocol.hpp>
#endif

namespace {

#ifdef _WIN32
// Both ends of a real named pipe, the way the hub and its clients hold them.
using Stream = asio::windows::stream_handle;

// The name carries the process id and a call counter, so each call gets a new pipe; one instance
// plus FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail rather than share an existing pipe. Both
// ends are overlapped so asio can drive them.
std::pair<Stream, Stream> connected_streams(asio::io_context& io) {
  static int serial = 0;
  std::wstring name = L"\\\\.\\pipe\\wisp-line-reader-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(++serial);
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  EXPECT_NE(server, INVALID_HANDLE_VALUE);
  HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_NE(client, INVALID_HANDLE_VALUE);
  return {Stream(io, server), Stream(io, client)};
}
#else
using Stream = asio::local::stream_protocol::socket;

std::pair<Stream, Stream> connected_streams(asio::io_context& io) {
  Stream reading(io), writing(io);
  asio::local::connect_pair(reading, writing);
  return {std::move(reading), std::move(writing)};
}
#endif

// One result of next(): a line, nullopt at end of stream, or a refusal.
struct Read {
  bool ok;
  std::optional<std::string> line;
  bool operator==(const Read&) const = default;
};

Read line(std::string text) { return {true, std::move(text)}; }
const Read end_of_stream{true, std::nullopt};
const Read refused{false, std::nullopt};

// Writes the chunks one by one, then closes the writing end; reads lines
// until the end of the stream or the first error.
std::vector<Read> read_lines(std::vector<std::string> chunks) {
  asio::io_context io;
  auto [reading, writing] = connected_streams(io);
  asio::co_spawn(
      io,
      [&, chunks = std::move(chunks)]() -> asio::awaitable<void> {
        for (const auto& chunk : chunks) co_await asio::async_write(writing, asio::buffer(chunk), asio::use_awaitable);
        writing.close();
      },
      asio::detached);
  std::vector<Read> reads;
  bool done = false;
  // Reading stops at the first error or at the end-of-stream nullopt; done then shows that the
  // reader finished instead of the 60-second run running out.
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        wisp::LineReader<Stream> reader(reading);
        for (;;) {
          auto next = co_await reader.next();
          if (!next.ok()) {
            reads.push_back(refused);
            break;
          }
          reads.push_back({true, *next});
          if (!*next) break;
        }
        done = true;
      },
      asio::detached);
  io.run_for(std::chrono::seconds(60));
  EXPECT_TRUE(done);
  return reads;
}

TEST(LineReader, LinesKeepTheirLineEndAndALastLineWithoutOneIsHandedOn) {
  EXPECT_EQ(read_lines({"one\ntwo\r\n", "thr", "ee\n\nlast"}),
            (std::vector<Read>{line("one\n"), line("two\r\n"), line("three\n"), line("\n"), line("last"), end_of_stream}));
  EXPECT_EQ(read_lines({"a\n"}), (std::vector<Read>{line("a\n"), end_of_stream}));
  EXPECT_EQ(read_lines({}), (std::vector<Read>{end_of_stream}));
}

TEST(LineReader, LinesHaveNoLengthLimit) {
  std::string long_line(50000, 'x');
  long_line += '\n';
  std::string around_the_buffer(8191, 'y');
  around_the_buffer += "\nz\n";
  // 8191 bytes plus the line feed give a line of exactly 8192 bytes, which must come back whole
  // before the short line after it.
  EXPECT_EQ(read_lines({long_line.substr(0, 10000), long_line.substr(10000), around_the_buffer}),
            (std::vector<Read>{line(long_line), line(around_the_buffer.substr(0, 8192)), line("z\n"), end_of_stream}));
}

TEST(LineReader, CharactersSplitAcrossReadsStayWhole) {
  std::string text = "\xE6\xAD\x8C\xE8\xAF\x8D \xF0\x9F\x98\x80\n";
  std::vector<std::string> bytes;
  // One write per byte splits every multi-byte character across reads.
  for (char c : text) bytes.emplace_back(1, c);
  EXPECT_EQ(read_lines(bytes), (std::vector<Read>{line(text), end_of_stream}));
}

TEST(LineReader, ALineThatIsNotUtf8IsRefused) {
  // The reader stops at the refused line, so the line after it is never handed on; text that ends
  // partway through a character is refused as well.
  EXPECT_EQ(read_lines({"good\n", "bad \xC3\x28\n", "never read\n"}), (std::vector<Read>{line("good\n"), refused}));
  EXPECT_EQ(read_lines({"good\n", "cut short \xE6\xAD"}), (std::vector<Read>{line("good\n"), refused}));
}

}  // namespace
