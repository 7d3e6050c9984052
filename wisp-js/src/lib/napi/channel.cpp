/*
 * Implements the delivery channel over one thread-safe function per environment. of creates the
 * function once and stores a share of the channel as instance data; queue boxes a task and passes
 * it to the function from any thread, and run executes it on the JavaScript thread. hold and
 * Handle's destructor keep a count that refs the function on the first hold and unrefs it when the
 * last handle is released. closed, the function's finaliser, marks the channel closed under the
 * mutex, so later queue calls fail instead of touching a finalised function.
 */
#include "napi/channel.hpp"

#include <cstdio>
#include <string>

namespace wisp_js::napi {
namespace {

// An exception that a closure left pending, reported to the host as an
// unhandled promise rejection whose `cause` is the thrown value.
wisp::Result<void> report_unhandled(napi_env env, napi_value thrown) {
  // Each step stops at the first failure. The thrown value goes into the new error's cause, and
  // the promise is rejected while nothing holds it, so the rejection can never be handled.
  const Api& js = api();
  napi_value message = nullptr;
  napi_value error = nullptr;
  napi_deferred deferred = nullptr;
  napi_value promise = nullptr;
  constexpr const char* text = "An exception occurred while a delivery callback ran";
  if (auto ok = check(env, js.napi_create_string_utf8(env, text, NAPI_AUTO_LENGTH, &message), "napi_create_string_utf8"); !ok)
    return ok;
  if (auto ok = check(env, js.napi_create_error(env, nullptr, message, &error), "napi_create_error"); !ok) return ok;
  if (auto ok = check(env, js.napi_set_named_property(env, error, "cause", thrown), "napi_set_named_property"); !ok)
    return ok;
  if (auto ok = check(env, js.napi_create_promise(env, &deferred, &promise), "napi_create_promise"); !ok) return ok;
  return check(env, js.napi_reject_deferred(env, deferred, error), "napi_reject_deferred");
}

void report_pending_exception(napi_env env) {
  bool pending = false;
  if (api().napi_is_exception_pending(env, &pending) != napi_ok || !pending) return;
  napi_value thrown = nullptr;
  // The exception has to be cleared before the report is built, since most Node-API calls fail
  // while one is pending.
  if (api().napi_get_and_clear_last_exception(env, &thrown) != napi_ok) return;
  if (auto reported = report_unhandled(env, thrown); !reported) {
    std::fprintf(stderr, "wisp_js: cannot report an exception of a delivery callback: %s\n",
                 reported.error().report().c_str());
    std::fflush(stderr);
  }
}

}  // namespace

// A moved-from handle has a null channel_ and releases nothing.
DeliveryChannel::Handle::~Handle() {
  if (!channel_) return;
  // Lowering the count must happen on the JavaScript thread; when the
  // environment is closing there is nothing left to unreference.
  (void)channel_->queue([channel = channel_](napi_env env) { channel->release(env); });
}

wisp::Result<std::shared_ptr<DeliveryChannel>> DeliveryChannel::of(napi_env env) {
  const Api& js = api();
  void* data = nullptr;
  if (auto ok = check(env, js.napi_get_instance_data(env, &data), "napi_get_instance_data"); !ok)
    return std::move(ok).error();
  // Later calls copy the share stored as instance data, so each call in one environment gets the
  // same channel.
  if (data != nullptr) return *static_cast<std::shared_ptr<DeliveryChannel>*>(data);

  // Built with new because the constructor is private and std::make_shared cannot reach it.
  std::shared_ptr<DeliveryChannel> channel(new DeliveryChannel());
  napi_value name = nullptr;
  if (auto ok = check(env, js.napi_create_string_utf8(env, "wisp_js delivery", NAPI_AUTO_LENGTH, &name),
                      "napi_create_string_utf8");
      !ok)
    return std::move(ok).error();
  // The finaliser owns a share, so the channel outlives its function.
  auto* finaliser_share = new std::shared_ptr<DeliveryChannel>(channel);
  napi_threadsafe_function function = nullptr;
  // No JavaScript function, no async resource, a queue size of 0 (no limit) and one initial
  // thread; the finaliser share goes to closed as finalize data, and run is the call-js callback.
  if (auto ok = check(env,
                      js.napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, finaliser_share, &closed,
                                                         nullptr, &run, &function),
                      "napi_create_threadsafe_function");
      !ok) {
    // The function was never created, so closed will not run, and its share is freed here.
    delete finaliser_share;
    return std::move(ok).error();
  }
  {
    // Set under the lock because closed clears these same fields when the function is finalised.
    std::lock_guard lock(channel->mutex_);
    channel->function_ = function;
    channel->open_ = true;
  }
  if (auto ok = check(env, js.napi_unref_threadsafe_function(env, function), "napi_unref_threadsafe_function"); !ok)
    return std::move(ok).error();
  // A second share owned by the instance data, freed by release_share when the environment is torn
  // down; it is what later calls to of find.
  auto* instance_share = new std::shared_ptr<DeliveryChannel>(channel);
  auto release_share = [](napi_env, void* share, void*) { delete static_cast<std::shared_ptr<DeliveryChannel>*>(share); };
  if (auto ok = check(env, js.napi_set_instance_data(env, instance_share, release_share, nullptr), "napi_set_instance_data");
      !ok) {
    delete instance_share;
    return std::move(ok).error();
  }
  return channel;
}

wisp::Result<DeliveryChannel::Handle> DeliveryChannel::hold(napi_env env) {
  // held_ counts live handles, and only the step from 0 to 1 refs the function, so three holds
  // make one ref; a failed ref leaves the count at 0.
  if (held_ == 0) {
    if (auto ok = check(env, api().napi_ref_threadsafe_function(env, function_), "napi_ref_threadsafe_function"); !ok)
      return std::move(ok).error();
  }
  ++held_;
  return Handle(shared_from_this());
}

void DeliveryChannel::release(napi_env env) {
  // Reached through the task queued by ~Handle; only the step from 1 to 0 unrefs, letting the
  // event loop end. The status is ignored.
  if (--held_ == 0) api().napi_unref_threadsafe_function(env, function_);
}

wisp::Result<void> DeliveryChannel::queue(Task task) {
  // Declared before the lock: a task that is not queued is destroyed after
  // the lock is released, since its captures may queue again.
  auto boxed = std::make_unique<Task>(std::move(task));
  std::lock_guard lock(mutex_);
  if (!open_) return wisp::Error("the JavaScript environment is closing");
  // With an unlimited queue the blocking mode never waits for room. The lock stops closed from
  // finalising function_ between the open_ check and this call.
  napi_status status = api().napi_call_threadsafe_function(function_, boxed.get(), napi_tsfn_blocking);
  if (status != napi_ok)
    return wisp::Error("napi_call_threadsafe_function failed (status " + std::to_string(status) + ")");
  // Ownership passes to run only once the host has accepted the task; on any failure, boxed frees
  // it.
  boxed.release();
  return {};
}

void DeliveryChannel::run(napi_env env, napi_value, void*, void* data) {
  // Takes back the ownership that queue gave up, so the task is freed even when it does not run.
  std::unique_ptr<Task> task(static_cast<Task*>(data));
  // No environment: it is being torn down and can run no JavaScript.
  if (env == nullptr) return;
  (*task)(env);
  // A JavaScript exception left by the task is turned into an unhandled rejection here instead of
  // staying pending.
  report_pending_exception(env);
}

void DeliveryChannel::closed(napi_env, void* data, void*) {
  // Deleting this share may destroy the channel, mutex included, so the deletion comes after the
  // block that holds the lock.
  auto* share = static_cast<std::shared_ptr<DeliveryChannel>*>(data);
  {
    std::lock_guard lock((*share)->mutex_);
    (*share)->open_ = false;
    (*share)->function_ = nullptr;
  }
  delete share;
}

}  // namespace wisp_js::napi
