#pragma once
// JavaScript functions backed by native bodies: arguments read by position,
// TypeErrors for missing or mistyped ones, internal failures thrown as Errors.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "napi/api.hpp"
#include "wisp/error.hpp"

namespace wisp_js::napi {

// A missing or mistyped argument, thrown as a TypeError.
struct ArgumentError {
  std::string message;
};

// Why a body did not complete: thrown as a TypeError or as an internal-failure Error.
using Failure = std::variant<ArgumentError, wisp::Error>;
using Outcome = wisp::Result<void, Failure>;

// The arguments of one call.
class Arguments {
 public:
  static wisp::Result<Arguments> read(napi_env env, napi_callback_info info);

  napi_env env() const { return env_; }
  // Argument `index` as its UTF-8 text.
  wisp::Result<std::string, Failure> string(std::size_t index) const;
  // Argument `index`, which must be a function.
  wisp::Result<napi_value, Failure> function(std::size_t index) const;

 private:
  Arguments(napi_env env, std::vector<napi_value> values) : env_(env), values_(std::move(values)) {}
  wisp::Result<napi_value, Failure> typed(std::size_t index, napi_valuetype type, const char* name) const;

  napi_env env_;
  std::vector<napi_value> values_;
};

using Body = Outcome (*)(const Arguments&);

// Throws `failure` on the JavaScript thread, replacing any pending exception.
// An internal failure is also written to standard error.
void throw_failure(napi_env env, const Failure& failure);

// Runs `body` for one call from JavaScript; returns undefined.
napi_value invoke(napi_env env, napi_callback_info info, Body body);

template <Body body>
napi_value trampoline(napi_env env, napi_callback_info info) {
  return invoke(env, info, body);
}

// Sets `property` of `target` to a new function named `name` that runs `body`.
template <Body body>
wisp::Result<void> export_function(napi_env env, napi_value target, const char* property, const char* name) {
  napi_value function = nullptr;
  if (auto ok = check(env, api().napi_create_function(env, name, NAPI_AUTO_LENGTH, &trampoline<body>, nullptr, &function),
                      "napi_create_function");
      !ok)
    return ok;
  return check(env, api().napi_set_named_property(env, target, property, function), "napi_set_named_property");
}

}  // namespace wisp_js::napi
