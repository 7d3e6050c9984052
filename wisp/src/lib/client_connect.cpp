/*
 * Opens a pipe connection and starts the client's reader. The write half goes into the new Client;
 * read_loop runs detached on the caller's executor, holding its own reference to the client and
 * the read half. Its final result goes down a oneshot channel whose receiving end is stored in
 * reader_task.
 */
#include <utility>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/this_coro.hpp>

#include "client_tasks.hpp"
#include "wisp/pipe_client.hpp"

namespace wisp {

asio::awaitable<Result<std::shared_ptr<Client>>> Client::connect(std::string address) {
  auto executor = co_await asio::this_coro::executor;
  auto pipe = connect_pipe_client(executor, address);
  if (!pipe) co_return pipe.error();

  // The reader reads while other tasks write; the pipe stays open while
  // either half lives.
  auto [read_half, write_half] = split(std::move(*pipe));
  auto client = std::make_shared<Client>(std::move(write_half));

  auto [done, reader] = oneshot::channel<Result<void>>();
  asio::co_spawn(
      executor,
      [](std::shared_ptr<Client> client, ReadHalf<Client::Pipe> read_half,
         oneshot::Sender<Result<void>> done) -> asio::awaitable<void> {
        std::move(done).send(co_await read_loop(std::move(client), std::move(read_half)));
      }(client, std::move(read_half), std::move(done)),
      asio::detached);
  {
    auto slot = co_await client->reader_task.write();
    slot->emplace(std::move(reader));
  }
  co_return client;
}

}  // namespace wisp
