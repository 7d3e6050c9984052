#include <asio/buffer.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "wisp/client.hpp"
#include "wisp/line_reader.hpp"

namespace wisp {

asio::awaitable<Result<void>> Client::send(Message message) {
  auto pipe = co_await writer.lock();
  // The text and its line end in one write: the hub then reads the line
  // whole, where a second write would often cost it a second read.
  std::string line = message.to_line();
  std::error_code ec;
  co_await asio::async_write(*pipe, asio::buffer(line), asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return io_error(ec);
  co_return Result<void>();
}

asio::awaitable<Result<void>> Client::register_port(std::string port, RequestHandler handler) {
  {
    // In place before the hub can learn of the port, so that every request
    // the hub forwards for it finds it.
    auto table = co_await handlers.write();
    table->insert_or_assign(port, std::move(handler));
  }
  // Built before the co_await: see Client::request.
  Message line{RegisterPort{std::move(port)}};
  co_return co_await send(std::move(line));
}

PortHandle Client::port(std::string name) { return PortHandle(shared_from_this(), std::move(name)); }

asio::awaitable<Result<json::Value>> Client::request(std::string port, json::Value payload) {
  std::int32_t request_id = next_request_id.fetch_add(1);
  auto [sender, receiver] = oneshot::channel<ReplyOutcome>();
  {
    // The slot exists before the line is written, so no reply can come
    // before it. An old request under a wrapped-around number loses its slot.
    auto pending = co_await pending_replies.write();
    pending->insert_or_assign(request_id, std::move(sender));
  }
  // Built before the co_await: GCC 12 miscompiles a message made as a
  // temporary inside the co_await expression (the heap is corrupted).
  Message line{Request{0, std::move(port), request_id, std::move(payload)}};
  auto sent = co_await send(std::move(line));
  if (!sent) co_return std::move(sent).error();
  auto reply = co_await receiver.recv();
  if (!reply) co_return Error("the reply channel was closed without a reply");
  co_return std::move(*reply);
}

namespace {

// The task holds its own reference to the client and copy of the port, so
// the handle may go before the request completes.
asio::awaitable<Result<json::Value>> request_through(std::shared_ptr<Client> client, std::string port,
                                                     json::Value payload) {
  co_return co_await client->request(std::move(port), std::move(payload));
}

}  // namespace

asio::awaitable<Result<json::Value>> PortHandle::request(json::Value payload) const {
  return request_through(client_, port_, std::move(payload));
}

}  // namespace wisp
