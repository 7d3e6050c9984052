#pragma once
// The delivery channel: one Node-API thread-safe function per environment
// that runs closures on the JavaScript thread, in the order they were queued.
// It keeps the host's event loop alive only while someone holds a handle.

#include <functional>
#include <memory>
#include <mutex>

#include "napi/api.hpp"
#include "wisp/error.hpp"

namespace wisp_js::napi {

class DeliveryChannel : public std::enable_shared_from_this<DeliveryChannel> {
 public:
  // Runs on the JavaScript thread with the environment it belongs to.
  using Task = std::function<void(napi_env)>;

  // A referenced use of the channel; releasing it lets the event loop end
  // once no other handle is held.
  class Handle {
   public:
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle&&) = delete;
    ~Handle();
    DeliveryChannel& channel() const { return *channel_; }

   private:
    friend class DeliveryChannel;
    explicit Handle(std::shared_ptr<DeliveryChannel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<DeliveryChannel> channel_;
  };

  // The environment's channel, made unreferenced on first use. JavaScript thread.
  static wisp::Result<std::shared_ptr<DeliveryChannel>> of(napi_env env);

  // Takes a referenced handle. JavaScript thread.
  wisp::Result<Handle> hold(napi_env env);

  // Queues `task` without limit; fails once the environment is closing. Any thread.
  wisp::Result<void> queue(Task task);

  DeliveryChannel(const DeliveryChannel&) = delete;
  DeliveryChannel& operator=(const DeliveryChannel&) = delete;

 private:
  DeliveryChannel() = default;
  void release(napi_env env);
  static void run(napi_env env, napi_value, void* context, void* data);
  static void closed(napi_env, void* data, void*);

  std::mutex mutex_;  // guards the function against its finalisation
  napi_threadsafe_function function_ = nullptr;
  bool open_ = false;
  int held_ = 0;  // JavaScript thread only
};

}  // namespace wisp_js::napi
