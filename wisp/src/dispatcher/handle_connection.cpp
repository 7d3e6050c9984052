// One client of the hub: its number, its write half in `clients`, and the
// routing of every line it sends.
//
// Lock order on every path: (`ports` or `queued_lines`), `clients`, a
// client's writer lock; `ports` and `queued_lines` are never held together.
// Guards are released in reverse order as their scopes end.

#include <string>
#include <string_view>
#include <utility>

#include <asio/buffer.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "wisp/dispatcher.hpp"
#include "wisp/line_reader.hpp"
#include "wisp/message.hpp"
#include "wisp/std_stream.hpp"

namespace wisp::dispatcher {

namespace {

struct Connection {
  std::int32_t client_id;
  std::shared_ptr<RwLock<Clients>> clients;
  std::shared_ptr<RwLock<Ports>> ports;
  std::shared_ptr<RwLock<QueuedLines>> queued_lines;
};

// One write operation of the whole line; the caller holds the writer lock.
asio::awaitable<Result<void>> write_whole(WriteHalf<Pipe>& writer, std::string_view line) {
  std::error_code ec;
  co_await asio::async_write(writer, asio::buffer(line.data(), line.size()),
                             asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return io_error(ec);
  co_return Result<void>();
}

// "2 [1, 3, 2]": the reply's target and every client number, in map order.
std::string response_line(std::int32_t to_client, const Clients& clients) {
  std::string line = std::to_string(to_client) + " [";
  bool first = true;
  for (const auto& entry : clients) {
    if (!first) line += ", ";
    first = false;
    line += std::to_string(entry.first);
  }
  line += "]\n";
  return line;
}

// Claims the port, then replays to this client every line ever queued for
// it. Only a failed write to this client's own pipe fails.
asio::awaitable<Result<void>> register_port(const Connection& c, const RegisterPort& message) {
  {
    auto ports = co_await c.ports->write();
    (*ports)[message.name] = c.client_id;
  }
  auto queued = co_await c.queued_lines->write();
  auto lines = queued->find(message.name);
  if (lines == queued->end()) co_return Result<void>();
  auto clients = co_await c.clients->read();
  auto own = clients->find(c.client_id);
  if (own == clients->end()) co_return Result<void>();
  auto writer = co_await own->second.lock();
  for (const std::string& line : lines->second) {
    auto written = co_await write_whole(*writer, line);
    if (!written) co_return written;
  }
  co_return Result<void>();
}

// Writes `line` to the client that owns `port`, or queues it for the port.
// A failed write to the owner drops the line: the sender goes on.
asio::awaitable<void> forward_request(const Connection& c, const std::string& port, std::string line) {
  {
    auto ports = co_await c.ports->read();
    auto owner = ports->find(port);
    if (owner != ports->end()) {
      auto clients = co_await c.clients->read();
      auto target = clients->find(owner->second);
      if (target != clients->end()) {
        auto writer = co_await target->second.lock();
        auto written = co_await write_whole(*writer, line);
        (void)written;
        co_return;
      }
    }
  }
  auto queued = co_await c.queued_lines->write();
  (*queued)[port].push_back(std::move(line));
}

// Writes a reply to its target as received, or drops it when the target is
// unknown or its write fails.
asio::awaitable<void> forward_reply(const Connection& c, std::int32_t to_client, std::string_view line) {
  auto clients = co_await c.clients->read();
  auto target = clients->find(to_client);
  if (target == clients->end()) co_return;
  auto writer = co_await target->second.lock();
  auto written = co_await write_whole(*writer, line);
  (void)written;
}

asio::awaitable<Result<void>> route(const Connection& c, Message& message, const std::string& line) {
  if (auto* m = std::get_if<RegisterPort>(&message.variant)) {
    co_return co_await register_port(c, *m);
  }
  if (auto* m = std::get_if<Request>(&message.variant)) {
    m->from_client = c.client_id;
    std::string forwarded = message.to_json();
    forwarded += '\n';
    co_await forward_request(c, m->port, std::move(forwarded));
  } else if (auto* m = std::get_if<Response>(&message.variant)) {
    {
      auto clients = co_await c.clients->read();
      write_stdout(response_line(m->to_client, *clients));
    }
    co_await forward_reply(c, m->to_client, line);
  } else if (auto* m = std::get_if<ResponseError>(&message.variant)) {
    co_await forward_reply(c, m->to_client, line);
  }
  co_return Result<void>();
}

}  // namespace

asio::awaitable<Result<void>> handle_connection(Pipe pipe,
                                                std::shared_ptr<std::atomic<std::int32_t>> next_client_id,
                                                std::shared_ptr<RwLock<Clients>> clients,
                                                std::shared_ptr<RwLock<Ports>> ports,
                                                std::shared_ptr<RwLock<QueuedLines>> queued_lines) {
  auto halves = split(std::move(pipe));
  const Connection c{next_client_id->fetch_add(1), std::move(clients), std::move(ports),
                     std::move(queued_lines)};
  write_stdout("add client_id: " + std::to_string(c.client_id) + "\n");
  {
    auto map = co_await c.clients->write();
    map->try_emplace(c.client_id, std::move(halves.second));
  }

  LineReader reader(halves.first);
  for (;;) {
    auto next = co_await reader.next();
    if (!next) co_return std::move(next).error();
    if (!*next) co_return Result<void>();  // end of stream
    const std::string& line = **next;
    write_stdout(line + "\n");
    auto message = Message::from_json(line);
    if (!message) co_return Error(message.error().text());
    auto routed = co_await route(c, *message, line);
    if (!routed) co_return routed;
  }
}

}  // namespace wisp::dispatcher
