// One client of the hub: its number, its write half in `clients`, and the
// routing of every line it sends.
//
// Lock order: a client's own writer lock (a registration only), then
// `ports`, then `queued_lines` or `clients`. No map lock is held while a
// writer lock is awaited or a pipe written: a client that stops reading must
// not hold up a new connection, which waits for `clients`, nor, since the
// locks are fair, every reader of `clients` behind it. So no path waits for
// a lock that a holder of a later one could be waiting for.
//
// Each sender's lines for one port reach its owner once and in order: a
// line is queued only while the port has no owner, deciding that and
// queueing being one step under `ports`; and a registrant holds its own
// writer lock from before its claim is seen until its replay is written, so
// lines routed to it directly come after the replay.
//
// Lines routed to one client go out together: a connection holds them only
// while it has further whole lines at hand, never across a read, so a burst
// costs one pipe write instead of one per line, and nothing waits longer.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "wisp/dispatcher.hpp"
#include "wisp/line_reader.hpp"
#include "wisp/message.hpp"
#include "wisp/std_stream.hpp"

namespace wisp::dispatcher {

namespace {

struct Connection {
  std::int32_t client_id;
  std::shared_ptr<ClientWriter> own;
  std::shared_ptr<RwLock<Clients>> clients;
  std::shared_ptr<RwLock<Ports>> ports;
  std::shared_ptr<RwLock<QueuedLines>> queued_lines;
};

// The lines of one connection to one client, not yet written.
class Outbox {
 public:
  // Adds `line` for `target`; lines held for another client go out first.
  asio::awaitable<void> add(std::shared_ptr<ClientWriter> target, std::string line) {
    if (target != target_) {
      co_await flush();
      target_ = std::move(target);
    }
    if (bytes_.empty()) {
      bytes_ = std::move(line);
    } else {
      bytes_ += line;
    }
  }

  bool empty() const { return bytes_.empty(); }

  // Writes what is held; a failed write drops it, as it would a single line.
  asio::awaitable<void> flush() {
    if (bytes_.empty()) co_return;
    const std::string bytes = std::exchange(bytes_, std::string());
    auto written = co_await target_->write(bytes);
    (void)written;
  }

 private:
  std::shared_ptr<ClientWriter> target_;
  std::string bytes_;
};

// The writer of client `id`, or null; `clients` is held only for the look-up.
asio::awaitable<std::shared_ptr<ClientWriter>> find_writer(RwLock<Clients>& clients, std::int32_t id) {
  auto map = co_await clients.read();
  auto found = map->find(id);
  co_return found == map->end() ? nullptr : found->second;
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
// it, in order. Only a failed write to this client's own pipe fails.
asio::awaitable<Result<void>> register_port(const Connection& c, const RegisterPort& message) {
  auto own = co_await c.own->hold();
  {
    auto ports = co_await c.ports->write();
    (*ports)[message.name] = c.client_id;
  }
  std::string replay;
  {
    // Whole now: nothing is queued for an owned port.
    auto queued = co_await c.queued_lines->read();
    auto found = queued->find(message.name);
    if (found == queued->end()) co_return Result<void>();
    for (const std::string& line : found->second) replay += line;
  }
  co_return co_await own.write(replay);
}

// Sends `line` to the client that owns `port`, or queues it for the port.
// A failed write to the owner drops the line: the sender goes on.
asio::awaitable<void> forward_request(const Connection& c, Outbox& outbox, const std::string& port,
                                      std::string line) {
  for (;;) {
    std::shared_ptr<ClientWriter> target;
    {
      auto ports = co_await c.ports->read();
      auto owner = ports->find(port);
      if (owner != ports->end()) target = co_await find_writer(*c.clients, owner->second);
      if (!target && outbox.empty()) {
        auto queued = co_await c.queued_lines->write();
        (*queued)[port].push_back(std::move(line));
        co_return;
      }
    }
    if (target) {
      co_await outbox.add(std::move(target), std::move(line));
      co_return;
    }
    // The owner-to-be replays the queue to itself at once: what this
    // connection holds goes first. The write may wait long, so `ports` is
    // let go meanwhile and the port asked again after it.
    co_await outbox.flush();
  }
}

// Sends a reply to its target as received, or drops it when the target is
// unknown or its write fails. A sender's last reply may lack its line end:
// it gets one, or the next line for the target would be glued onto it.
asio::awaitable<void> forward_reply(const Connection& c, Outbox& outbox, std::int32_t to_client,
                                    std::string line) {
  auto target = co_await find_writer(*c.clients, to_client);
  if (!target) co_return;
  if (!line.ends_with('\n')) line += '\n';
  co_await outbox.add(std::move(target), std::move(line));
}

asio::awaitable<Result<void>> route(const Connection& c, Outbox& outbox, Message& message, std::string line) {
  if (auto* m = std::get_if<RegisterPort>(&message.variant)) {
    // The replay writes to this client itself, after what it sent before.
    co_await outbox.flush();
    co_return co_await register_port(c, *m);
  }
  if (auto* m = std::get_if<Request>(&message.variant)) {
    m->from_client = c.client_id;
    std::string forwarded = message.to_json();
    forwarded += '\n';
    co_await forward_request(c, outbox, m->port, std::move(forwarded));
  } else if (auto* m = std::get_if<Response>(&message.variant)) {
    {
      auto clients = co_await c.clients->read();
      write_stdout(response_line(m->to_client, *clients));
    }
    co_await forward_reply(c, outbox, m->to_client, std::move(line));
  } else if (auto* m = std::get_if<ResponseError>(&message.variant)) {
    co_await forward_reply(c, outbox, m->to_client, std::move(line));
  }
  co_return Result<void>();
}

// Routes every line of the connection until its end or the first failure;
// what the outbox holds when it returns is not yet written.
asio::awaitable<Result<void>> route_lines(const Connection& c, LineReader<ReadHalf<Pipe>>& reader,
                                          Outbox& outbox) {
  for (;;) {
    if (!reader.line_ready()) co_await outbox.flush();
    auto next = co_await reader.next();
    if (!next) co_return std::move(next).error();
    if (!*next) co_return Result<void>();  // end of stream
    std::string& line = **next;
    write_stdout(line + "\n");
    auto message = Message::from_json(line);
    if (!message) co_return Error(message.error().text());
    auto routed = co_await route(c, outbox, *message, std::move(line));
    if (!routed) co_return routed;
  }
}

}  // namespace

asio::awaitable<Result<void>> handle_connection(Pipe pipe,
                                                std::shared_ptr<std::atomic<std::int32_t>> next_client_id,
                                                std::shared_ptr<RwLock<Clients>> clients,
                                                std::shared_ptr<RwLock<Ports>> ports,
                                                std::shared_ptr<RwLock<QueuedLines>> queued_lines) {
  std::int32_t client_id = 0;
  std::shared_ptr<ClientWriter> own;
  Outbox outbox;
  Result<void> ended;
  std::exception_ptr thrown;
  try {
    auto halves = split(std::move(pipe));
    client_id = next_client_id->fetch_add(1);
    write_stdout("add client_id: " + std::to_string(client_id) + "\n");
    own = std::make_shared<ClientWriter>(std::move(halves.second));
    {
      auto map = co_await clients->write();
      map->try_emplace(client_id, own);
    }
    const Connection c{client_id, own, std::move(clients), std::move(ports), std::move(queued_lines)};
    LineReader reader(halves.first);
    ended = co_await route_lines(c, reader, outbox);
  } catch (...) {
    thrown = std::current_exception();
  }
  try {
    co_await outbox.flush();
  } catch (...) {
    if (!thrown) thrown = std::current_exception();
  }
  if (!thrown) co_return ended;

  // Out of memory on a huge line, a system error: the connection ends as on
  // a failure, but says why, and its client reads the end of its pipe
  // instead of waiting on a pipe that nobody reads any more.
  Error failure = exception_error(thrown);
  write_stderr("the hub's connection of client_id " + std::to_string(client_id) + " failed: " + failure.report() +
               "\n");
  if (own) own->close();
  co_return failure;
}

}  // namespace wisp::dispatcher
