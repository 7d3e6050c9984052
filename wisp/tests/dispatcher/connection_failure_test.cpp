// A connection that an exception ends, here memory running out on a huge
// line, says so on standard error and closes its client's pipe; what it
// routed before still arrives, and the hub serves everyone else on.

#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "hub_fixture.hpp"
#include "win32/pipe_state.hpp"

namespace {

// Allocations from this size on fail, as they would with memory gone.
std::atomic<std::size_t> allocation_limit = std::numeric_limits<std::size_t>::max();

}  // namespace

void* operator new(std::size_t size) {
  if (size >= allocation_limit.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace hub_test {
namespace {

class MemoryRunningOut : public HubTest {
 protected:
  void TearDown() override {
    allocation_limit = std::numeric_limits<std::size_t>::max();
    HubTest::TearDown();
  }
};

TEST_F(MemoryRunningOut, OnAHugeLineEndsThatConnectionAloneAndSaysSo) {
  testing_win32::StdCapture errors(STD_ERROR_HANDLE);
  auto b = connect();
  ASSERT_TRUE(b.pipe);
  auto a = testing_win32::open_pipe(hub_->address());
  ASSERT_TRUE(succeeded(a));
  const std::unique_ptr<void, decltype(&CloseHandle)> closing(*a, &CloseHandle);
  const std::int32_t a_id = b.id + 1;  // the client after B

  // A request for B, then the start of a line of 2 MiB without a line end;
  // the write waits while the hub reads, so a thread of its own makes it.
  const std::string bytes = request(self_port(b), 0, 7) + std::string(std::size_t{2} << 20, 'x');
  allocation_limit = std::size_t{1} << 20;
  std::thread writing([&] { (void)testing_win32::write_pipe(*a, bytes); });
  expect_next(b, request(self_port(b), a_id, 7));
  EXPECT_TRUE(errors.wait_until([&](const std::string& text) {
    return text.find("the hub's connection of client_id " + std::to_string(a_id) + " failed: std::bad_alloc\n") !=
           std::string::npos;
  })) << errors.text();
  // A reads the end of its pipe.
  EXPECT_TRUE(testing_win32::wait_until(
      [&] { return testing_win32::pipe_state(*a) == testing_win32::PipeState::closing; }));
  CancelIoEx(*a, nullptr);  // ends the write, had the hub left the pipe open
  writing.join();
  allocation_limit = std::numeric_limits<std::size_t>::max();

  auto c = connect();
  ASSERT_TRUE(c.pipe);
  ASSERT_TRUE(succeeded(c->write(request(self_port(b), 0, 8))));
  expect_next(b, request(self_port(b), c.id, 8));
}

}  // namespace
}  // namespace hub_test
