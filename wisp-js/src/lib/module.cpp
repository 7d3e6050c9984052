// The module's single export, called by the JavaScript host when it loads
// the addon.

#include <cstdio>

#include "functions.hpp"
#include "napi/api.hpp"
#include "napi/function.hpp"

namespace wisp_js {
namespace {

// Exports connect, send and destroy in that order and stops at the first failure; functions
// already set on exports stay set.
wisp::Result<void> init_module(napi_env env, napi_value exports) {
  if (auto ok = napi::export_function<&connect>(env, exports, "connect", "wisp_js::connect"); !ok) return ok;
  if (auto ok = napi::export_function<&send>(env, exports, "send", "wisp_js::send"); !ok) return ok;
  return napi::export_function<&destroy>(env, exports, "destroy", "wisp_js::destroy");
}

}  // namespace
}  // namespace wisp_js

// The entry point the host looks up by name. A failed set-up is only written to standard error,
// because throw_failure relies on the table that set-up fills; exports then comes back without the
// three functions.
extern "C" __declspec(dllexport) napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  if (auto ready = wisp_js::napi::set_up(env); !ready) {
    std::fprintf(stderr, "wisp_js: %s\n", ready.error().report().c_str());
    std::fflush(stderr);
    return exports;
  }
  // An export failure is thrown as a JavaScript exception, and exports is still returned.
  if (auto ok = wisp_js::init_module(env, exports); !ok) wisp_js::napi::throw_failure(env, std::move(ok).error());
  return exports;
}
