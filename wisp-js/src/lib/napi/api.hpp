#pragma once
// The host's Node-API as a table of functions resolved by name, once per
// process, from the main executable that the addon is loaded into.

#include <cstdint>

#include <node_api.h>

#include "napi/function_names.hpp"
#include "wisp/error.hpp"

namespace wisp_js::napi {

struct Api {
#define WISP_JS_API_FIELD(name) decltype(&::name) name = nullptr;
  WISP_JS_NODE_API_FUNCTIONS(WISP_JS_API_FIELD)
#undef WISP_JS_API_FIELD
};

// Thread-safe functions with ref/unref and per-environment instance data.
constexpr std::uint32_t minimum_version = 6;

// Looks every function up and checks the host's version. The first call in
// the process decides; later calls get the same outcome.
wisp::Result<void> set_up(napi_env env);

// The table; valid once set_up has succeeded.
const Api& api();

// Success, or the failure of `function` with the host's message and status.
wisp::Result<void> check(napi_env env, napi_status status, const char* function);

}  // namespace wisp_js::napi
