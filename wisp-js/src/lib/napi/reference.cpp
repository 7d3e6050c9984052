/*
 * make creates a reference with count 1, which keeps the value alive, and stores a share of the
 * delivery channel next to it. value reads the value back through the reference, and the
 * destructor queues napi_delete_reference as a channel task.
 */
#include "napi/reference.hpp"

namespace wisp_js::napi {

wisp::Result<std::shared_ptr<Reference>> Reference::make(napi_env env, napi_value value,
                                                         std::shared_ptr<DeliveryChannel> channel) {
  napi_ref ref = nullptr;
  if (auto ok = check(env, api().napi_create_reference(env, value, 1, &ref), "napi_create_reference"); !ok)
    return std::move(ok).error();
  return std::shared_ptr<Reference>(new Reference(ref, std::move(channel)));
}

// The task captures the raw ref, not this, because the record is already destroyed by the time the
// task runs.
Reference::~Reference() {
  // When the environment is closing, it takes its references with it.
  (void)channel_->queue([ref = ref_](napi_env env) { api().napi_delete_reference(env, ref); });
}

wisp::Result<napi_value> Reference::value(napi_env env) const {
  napi_value value = nullptr;
  if (auto ok = check(env, api().napi_get_reference_value(env, ref_, &value), "napi_get_reference_value"); !ok)
    return std::move(ok).error();
  return value;
}

}  // namespace wisp_js::napi
