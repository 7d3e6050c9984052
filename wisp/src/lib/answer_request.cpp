#include "client_tasks.hpp"

namespace wisp {

asio::awaitable<Result<void>> answer_request(std::shared_ptr<Client> client, std::int32_t from_client,
                                             std::string port, std::int32_t request_id,
                                             json::Value payload) {
  // Held shared through the handler and its reply, so that a registration
  // waits for the answers that are under way.
  auto table = co_await client->handlers.read();
  auto entry = table->find(port);
  if (entry == table->end()) co_return Result<void>();

  auto outcome = co_await entry->second(std::move(payload));
  if (!outcome) co_return Result<void>();
  Message reply;
  if (*outcome) {
    reply.variant = Response{from_client, std::move(port), request_id, std::move(**outcome)};
  } else {
    reply.variant = ResponseError{from_client, std::move(port), request_id, outcome->error().text()};
  }
  co_return co_await client->send(std::move(reply));
}

}  // namespace wisp
