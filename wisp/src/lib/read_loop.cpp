#include <utility>
#include <variant>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include "client_tasks.hpp"
#include "wisp/line_reader.hpp"

namespace wisp {

namespace {

// Hands a reply to the request that waits for its number, if any does.
asio::awaitable<void> deliver_reply(Client& client, std::int32_t request_id, ReplyOutcome outcome) {
  auto pending = co_await client.pending_replies.write();
  auto slot = pending->find(request_id);
  if (slot == pending->end()) co_return;
  auto sender = std::move(slot->second);
  pending->erase(slot);
  // A request that stopped waiting just misses its reply.
  std::move(sender).send(std::move(outcome));
}

}  // namespace

asio::awaitable<Result<void>> read_loop(std::shared_ptr<Client> client, ReadHalf<Client::Pipe> read_half) {
  auto executor = co_await asio::this_coro::executor;
  LineReader<ReadHalf<Client::Pipe>> reader(read_half);
  for (;;) {
    auto line = co_await reader.next();
    if (!line) co_return line.error();
    if (!*line) co_return Result<void>();
    auto message = Message::from_json(**line);
    if (!message) co_return Error(message.error().text());

    // Requests are answered in tasks of their own, so that the next line is
    // read while a handler runs.
    if (auto* request = std::get_if<Request>(&message->variant)) {
      asio::co_spawn(executor,
                     answer_request(client, request->from_client, std::move(request->port),
                                    request->request_id, std::move(request->payload)),
                     asio::detached);
    } else if (auto* response = std::get_if<Response>(&message->variant)) {
      // Outcomes built before the co_await: see Client::request.
      ReplyOutcome outcome(std::move(response->result));
      co_await deliver_reply(*client, response->request_id, std::move(outcome));
    } else if (auto* failure = std::get_if<ResponseError>(&message->variant)) {
      ReplyOutcome outcome(Error(std::move(failure->message)));
      co_await deliver_reply(*client, failure->request_id, std::move(outcome));
    }
  }
}

}  // namespace wisp
