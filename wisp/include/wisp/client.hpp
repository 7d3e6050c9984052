#pragma once
// The bus client: one connection to the hub, the ports it answers and the
// requests it waits on.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <asio/awaitable.hpp>
#include <asio/windows/stream_handle.hpp>

#include "wisp/error.hpp"
#include "wisp/json.hpp"
#include "wisp/message.hpp"
#include "wisp/sync/mutex.hpp"
#include "wisp/sync/oneshot.hpp"
#include "wisp/sync/rw_lock.hpp"
#include "wisp/sync/split.hpp"

namespace wisp {

// What a handler makes of one request: the reply's result, an error whose own
// text becomes the reply's message, or nullopt for no reply at all. A handler
// that throws ends abnormally: no reply either.
using HandlerOutcome = std::optional<Result<json::Value>>;

// Called from any worker thread, by several tasks at the same time.
using RequestHandler = std::function<asio::awaitable<HandlerOutcome>(json::Value payload)>;

// A reply as the waiting request receives it: the result, or an error whose
// text is the reply's message.
using ReplyOutcome = Result<json::Value>;

class PortHandle;

// Shared by reference counting. Its operations are tasks that refer to the
// client: their caller keeps a reference until they complete.
struct Client : std::enable_shared_from_this<Client> {
  using Pipe = asio::windows::stream_handle;

  // Opens the hub's pipe (waiting a while for a busy one) and starts the
  // reader on the calling task's executor, which the reader and the answers
  // keep using.
  static asio::awaitable<Result<std::shared_ptr<Client>>> connect(std::string address);

  // One message line: the JSON text and "\n", nothing between them.
  asio::awaitable<Result<void>> send(Message message);

  // Installs the handler, then claims the port at the hub. Waits until every
  // running handler has answered.
  asio::awaitable<Result<void>> register_port(std::string port, RequestHandler handler);

  PortHandle port(std::string name);

  // Sends a Request and waits, without time-out, for its reply.
  asio::awaitable<Result<json::Value>> request(std::string port, json::Value payload);

  RwLock<std::unordered_map<std::string, RequestHandler>> handlers;
  RwLock<std::unordered_map<std::int32_t, oneshot::Sender<ReplyOutcome>>> pending_replies;
  // The reader's outcome once it ends. Nothing waits for it, and dropping
  // it would not stop the reader.
  RwLock<std::optional<oneshot::Receiver<Result<void>>>> reader_task;
  Mutex<WriteHalf<Pipe>> writer;
  std::atomic<std::int32_t> next_request_id{1};

  explicit Client(WriteHalf<Pipe> write_half) : writer(std::move(write_half)) {}
};

// A client bound to one target port.
class PortHandle {
 public:
  PortHandle(std::shared_ptr<Client> client, std::string port)
      : client_(std::move(client)), port_(std::move(port)) {}

  // Client::request with this port; the task keeps its own reference to
  // the client, so the handle may go before it completes.
  asio::awaitable<Result<json::Value>> request(json::Value payload) const;

 private:
  std::shared_ptr<Client> client_;
  std::string port_;
};

}  // namespace wisp
