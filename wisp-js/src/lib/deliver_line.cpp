/*
 * Passes one received line to the onLine callback as a string, calling it with undefined as this.
 * Failures to fetch the callback or build its arguments are written to standard error, not thrown.
 */
#include <cstdio>

#include "pipe.hpp"

namespace wisp_js {

namespace {

wisp::Result<void> call_on_line(napi_env env, const std::string& line, const napi::Reference& on_line) {
  const napi::Api& js = napi::api();
  auto callback = on_line.value(env);
  if (!callback) return std::move(callback).error();
  napi_value text = nullptr;
  napi_value undefined = nullptr;
  // The explicit byte length means the whole string is converted, including any embedded NUL
  // bytes.
  if (auto ok = napi::check(env, js.napi_create_string_utf8(env, line.data(), line.size(), &text),
                            "napi_create_string_utf8");
      !ok)
    return ok;
  if (auto ok = napi::check(env, js.napi_get_undefined(env, &undefined), "napi_get_undefined"); !ok) return ok;
  // The result is ignored; an exception stays pending for the channel, which
  // reports it as an unhandled rejection.
  napi_value result = nullptr;
  js.napi_call_function(env, undefined, *callback, 1, &text, &result);
  return {};
}

}  // namespace

void deliver_line(napi_env env, const std::string& line, const napi::Reference& on_line) {
  if (auto delivered = call_on_line(env, line, on_line); !delivered) {
    // Flushed at once so the message is not lost if the process ends soon after.
    std::fprintf(stderr, "wisp_js: cannot deliver a line: %s\n", delivered.error().report().c_str());
    std::fflush(stderr);
  }
}

}  // namespace wisp_js
