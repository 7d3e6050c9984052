/*
 * Resolves each Node-API function the addon uses from the process's main executable into one
 * static table, then checks the host's version; both happen only on the first set_up call. check
 * turns a non-ok status into an Error that names the function and adds the host's last error
 * message when one is available.
 */
#include "napi/api.hpp"

#include <string>

#include <windows.h>

namespace wisp_js::napi {
namespace {

// A function-local static, so the table is built on first use and lasts for the process; each
// field starts as null.
Api& table() {
  static Api api;
  return api;
}

wisp::Result<void> load_functions() {
  HMODULE host = GetModuleHandleW(nullptr);
  if (host == nullptr) return wisp::Error("Failed to load the Node-API functions: the main executable has no module handle");
  Api& api = table();
// Through a plain function pointer type: the real signature comes from the declaration.
#define WISP_JS_RESOLVE(name)                                                                  \
  api.name = reinterpret_cast<decltype(api.name)>(reinterpret_cast<void (*)()>(GetProcAddress(host, #name))); \
  if (api.name == nullptr)                                                                     \
    return wisp::Error("Failed to load the Node-API functions: " #name " is not exported by the main executable");
  // Expands to one lookup per name in WISP_JS_NODE_API_FUNCTIONS; the first missing name returns
  // at once, leaving the fields after it null.
  WISP_JS_NODE_API_FUNCTIONS(WISP_JS_RESOLVE)
#undef WISP_JS_RESOLVE
  return {};
}

wisp::Result<void> check_version(napi_env env) {
  std::uint32_t version = 0;
  if (auto ok = check(env, table().napi_get_version(env, &version), "napi_get_version"); !ok) return ok;
  // For example, a host at version 5 gets "Node-API version 6 or later is required, but the host
  // has version 5".
  if (version < minimum_version)
    return wisp::Error("Node-API version " + std::to_string(minimum_version) +
                       " or later is required, but the host has version " + std::to_string(version));
  return {};
}

}  // namespace

wisp::Result<void> set_up(napi_env env) {
  // The lambda runs once, with the env of the first call; later calls get the stored result even
  // for another environment, so a failure lasts for the whole process.
  static const wisp::Result<void> outcome = [env]() -> wisp::Result<void> {
    if (auto loaded = load_functions(); !loaded) return loaded;
    return check_version(env);
  }();
  return outcome;
}

const Api& api() { return table(); }

wisp::Result<void> check(napi_env env, napi_status status, const char* function) {
  if (status == napi_ok) return {};
  std::string text = std::string(function) + " failed";
  const napi_extended_error_info* info = nullptr;
  // Read straight after the failing call, since the extended info describes the most recent call
  // in this environment.
  if (table().napi_get_last_error_info(env, &info) == napi_ok && info != nullptr && info->error_message != nullptr)
    text += std::string(": ") + info->error_message;
  return wisp::Error(text + " (status " + std::to_string(status) + ")");
}

}  // namespace wisp_js::napi
