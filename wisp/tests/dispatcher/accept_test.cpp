// The accept loop and the diagnostic lines of the hub.

#include <algorithm>
#include <atomic>
#include <regex>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hub_fixture.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace hub_test {
namespace {

TEST_F(HubTest, ServesManyClientsOneAfterTheOther) {
  for (int n = 1; n <= 25; ++n) {
    auto peer = connect();
    ASSERT_EQ(peer.id, n);
    // Every second one stays, to keep its instance busy.
    if (n % 2 == 1) peer->close();
  }
}

// Clients that arrive together, some of them before the hub waits on the
// next instance and some gone again at once, are all taken in turn.
TEST_F(HubTest, ClientsArrivingTogetherAreAllTaken) {
  constexpr int staying = 6, leaving = 6;
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::set<std::int32_t> ids;
  for (int i = 0; i < staying + leaving; ++i) {
    threads.emplace_back([&, i] {
      auto peer = open_raw();
      if (!peer || i >= staying) return;  // the rest close at once
      const std::string port = "together-" + std::to_string(i);
      EXPECT_TRUE(succeeded(peer->write(register_port(port) + request(port))));
      auto line = peer->next_line();
      ASSERT_TRUE(line);
      auto message = wisp::Message::from_json(*line);
      ASSERT_TRUE(message.ok());
      std::lock_guard lock(mutex);
      ids.insert(std::get<wisp::Request>(message->variant).from_client);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(staying));
  for (auto id : ids) EXPECT_TRUE(id >= 1 && id <= staying + leaving) << id;
  // Those that left were numbered too.
  const std::string last = "add client_id: " + std::to_string(staying + leaving) + "\n";
  EXPECT_TRUE(capture_.wait_until([&](const std::string& text) { return text.find(last) != std::string::npos; }));
  EXPECT_EQ(connect().id, staying + leaving + 1);
}

TEST(Serve, FailsOnANameInUseAndLeavesThatPipeAlone) {
  const std::string address = unique_address();
  const std::wstring name = wisp::widen(address);
  // Wine 8 creates a further instance despite FILE_FLAG_FIRST_PIPE_INSTANCE
  // while the existing pipe allows more (Windows refuses it with "access
  // denied"), so this pipe allows one instance only.
  HANDLE existing = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0,
                                     nullptr);
  ASSERT_NE(existing, INVALID_HANDLE_VALUE) << wisp::last_os_error().text();

  wisp::Runtime runtime(1);
  std::atomic<int> tried = 0;
  wisp::dispatcher::HubOptions options;
  options.on_first_instance = [&tried] { ++tried; };
  auto served = asio::co_spawn(runtime.executor(), wisp::dispatcher::serve(address, options), asio::use_future);
  ASSERT_EQ(served.wait_for(testing_win32::default_deadline), std::future_status::ready);
  auto result = served.get();
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.error().os_code() == ERROR_ACCESS_DENIED || result.error().os_code() == ERROR_PIPE_BUSY)
      << result.error().report();
  EXPECT_EQ(tried, 1) << "the failed first instance is told, as a made one is";

  // The existing pipe still listens, and takes a client.
  HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE) << wisp::last_os_error().text();
  EXPECT_FALSE(ConnectNamedPipe(existing, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(client, "x", 1, &written, nullptr));
  char byte = 0;
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(existing, &byte, 1, &got, nullptr));
  EXPECT_EQ(byte, 'x');
  CloseHandle(client);
  CloseHandle(existing);
}

// The diagnostic lines, in full, for clients that take turns.
TEST_F(HubTest, DiagnosticLinesAreExact) {
  std::string expected;
  auto printed = [&](const std::string& more) {
    expected += more;
    EXPECT_TRUE(capture_.wait_until([&](const std::string& text) { return text.size() >= expected.size(); }));
    EXPECT_EQ(capture_.text(), expected);
  };
  // A whole line from `from` on: the client numbers come in any order.
  auto line_from = [](std::size_t from) {
    return [from](const std::string& text) { return text.find('\n', from) != std::string::npos; };
  };

  auto a = open_raw();
  printed("add client_id: 1\n");
  ASSERT_TRUE(succeeded(a->write(register_port("p"))));
  printed(register_port("p") + "\n");
  auto b = open_raw();
  printed("add client_id: 2\n");
  const std::string spaced = " {\"Request\": {\"from_client\":5,\"port\":\"p\",\"request_id\":1,\"payload\":[ ]}}\r\n";
  ASSERT_TRUE(succeeded(b->write(spaced)));
  printed(spaced + "\n");
  ASSERT_TRUE(a->next_line());
  const std::string error_line = R"({"ResponseError":{"to_client":2,"port":"p","request_id":1,"message":"no"}})" "\n";
  ASSERT_TRUE(succeeded(a->write(error_line)));
  printed(error_line + "\n");
  ASSERT_TRUE(b->next_line());

  // A Response: its echo, then its target and every client number.
  const std::string reply = response(2, "p", 1);
  ASSERT_TRUE(succeeded(a->write(reply)));
  EXPECT_TRUE(capture_.wait_until(line_from(expected.size() + reply.size() + 1)));
  std::string text = capture_.text();
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(expected.size(), reply.size() + 1), reply + "\n");
  std::string keys = text.substr(expected.size() + reply.size() + 1);
  EXPECT_TRUE(keys == "2 [1, 2]\n" || keys == "2 [2, 1]\n") << keys;
  expected = text;
  ASSERT_TRUE(b->next_line());

  // A reply for a client that is gone still lists it; so does one for a
  // number nobody has.
  b->close();
  const std::string to_nobody = response(7);
  ASSERT_TRUE(succeeded(a->write(to_nobody)));
  EXPECT_TRUE(capture_.wait_until(line_from(expected.size() + to_nobody.size() + 1)));
  text = capture_.text();
  keys = text.substr(expected.size() + to_nobody.size() + 1);
  EXPECT_TRUE(keys == "7 [1, 2]\n" || keys == "7 [2, 1]\n") << keys;
  expected = text;

  // A line that is no message is echoed, then ends the connection quietly;
  // so is a last line without a line end.
  ASSERT_TRUE(succeeded(a->write("hello\n")));
  printed("hello\n\n");
  auto c = open_raw();
  printed("add client_id: 3\n");
  ASSERT_TRUE(succeeded(c->write(R"({"RegisterPort":{"name":"q"}})")));
  c->close();
  printed(R"({"RegisterPort":{"name":"q"}})" "\n");
  // Nothing more comes for the ends of these connections.
  auto d = open_raw();
  printed("add client_id: 4\n");
}

}  // namespace
}  // namespace hub_test
