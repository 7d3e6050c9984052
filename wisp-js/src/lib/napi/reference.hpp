#pragma once
// A JavaScript value kept alive by a Node-API reference for as long as any
// share of this record lives; the last share queues the reference's deletion
// to the JavaScript thread, from whichever thread it is released on.

#include <memory>

#include "napi/api.hpp"
#include "napi/channel.hpp"
#include "wisp/error.hpp"

namespace wisp_js::napi {

class Reference {
 public:
  // JavaScript thread.
  static wisp::Result<std::shared_ptr<Reference>> make(napi_env env, napi_value value,
                                                       std::shared_ptr<DeliveryChannel> channel);
  ~Reference();
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  // The value. JavaScript thread.
  wisp::Result<napi_value> value(napi_env env) const;

 private:
  Reference(napi_ref ref, std::shared_ptr<DeliveryChannel> channel) : ref_(ref), channel_(std::move(channel)) {}
  napi_ref ref_;
  std::shared_ptr<DeliveryChannel> channel_;
};

}  // namespace wisp_js::napi
