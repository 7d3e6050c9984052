/*
 * Turns a native body into a JavaScript function. invoke reads the call's arguments, runs the
 * body, catches any std::exception as an internal failure, throws any failure into JavaScript
 * through throw_failure, and then returns undefined. Arguments checks the type at a position on
 * request and yields an ArgumentError, which becomes a TypeError. An internal wisp::Error is
 * written in full to standard error and thrown as an Error whose message joins its chain on one
 * line.
 */
#include "napi/function.hpp"

#include <cstdio>
#include <exception>

namespace wisp_js::napi {
namespace {

// The fixed prefix of every internal-failure Error.
constexpr const char* internal_error_prefix = "An internal error occurred in wisp_js";

// The failure's text with its causes on one line, for the JavaScript side.
std::string one_line(const wisp::Error& error) {
  // Parts are joined in chain order; for example, the parts "cannot send" and "pipe closed" become
  // "cannot send: pipe closed".
  std::string text;
  for (const std::string& part : error.chain()) {
    if (!text.empty()) text += ": ";
    text += part;
  }
  return text;
}

}  // namespace

wisp::Result<Arguments> Arguments::read(napi_env env, napi_callback_info info) {
  // The first call passes no array and only learns the count; the second fills a vector of exactly
  // that size.
  std::size_t count = 0;
  if (auto ok = check(env, api().napi_get_cb_info(env, info, &count, nullptr, nullptr, nullptr), "napi_get_cb_info"); !ok)
    return std::move(ok).error();
  std::vector<napi_value> values(count);
  if (count > 0) {
    if (auto ok = check(env, api().napi_get_cb_info(env, info, &count, values.data(), nullptr, nullptr), "napi_get_cb_info");
        !ok)
      return std::move(ok).error();
  }
  return Arguments(env, std::move(values));
}

wisp::Result<napi_value, Failure> Arguments::typed(std::size_t index, napi_valuetype type, const char* name) const {
  // For example, index 1 with one argument gives "Not enough arguments: expected at least 2, got
  // 1".
  if (index >= values_.size())
    return Failure(ArgumentError{"Not enough arguments: expected at least " + std::to_string(index + 1) + ", got " +
                                 std::to_string(values_.size())});
  napi_valuetype actual = napi_undefined;
  if (auto ok = check(env_, api().napi_typeof(env_, values_[index], &actual), "napi_typeof"); !ok)
    return Failure(std::move(ok).error());
  // The index in the message counts from zero, as in "Argument 1 must be a function".
  if (actual != type)
    return Failure(ArgumentError{"Argument " + std::to_string(index) + " must be " + name});
  return values_[index];
}

wisp::Result<std::string, Failure> Arguments::string(std::size_t index) const {
  auto value = typed(index, napi_string, "a string");
  if (!value) return std::move(value).error();
  std::size_t length = 0;
  if (auto ok = check(env_, api().napi_get_value_string_utf8(env_, *value, nullptr, 0, &length), "napi_get_value_string_utf8");
      !ok)
    return Failure(std::move(ok).error());
  // The first query gives the byte length without a terminator. The buffer gets one more byte
  // because the copy writes a terminating NUL, and the resize then drops it.
  std::string text(length + 1, '\0');
  if (auto ok = check(env_, api().napi_get_value_string_utf8(env_, *value, text.data(), text.size(), &length),
                      "napi_get_value_string_utf8");
      !ok)
    return Failure(std::move(ok).error());
  text.resize(length);
  return text;
}

wisp::Result<napi_value, Failure> Arguments::function(std::size_t index) const {
  return typed(index, napi_function, "a function");
}

void throw_failure(napi_env env, const Failure& failure) {
  bool pending = false;
  // Any pending exception is cleared first so that the new one takes its place; the throw calls
  // fail while one is pending.
  if (api().napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value dropped = nullptr;
    api().napi_get_and_clear_last_exception(env, &dropped);
  }
  if (const auto* argument = std::get_if<ArgumentError>(&failure)) {
    api().napi_throw_type_error(env, nullptr, argument->message.c_str());
    return;
  }
  const auto& error = std::get<wisp::Error>(failure);
  // Standard error gets the full report, while the thrown message uses the one-line form.
  std::fprintf(stderr, "%s: %s\n", internal_error_prefix, error.report().c_str());
  std::fflush(stderr);
  api().napi_throw_error(env, nullptr, (std::string(internal_error_prefix) + ": " + one_line(error)).c_str());
}

napi_value invoke(napi_env env, napi_callback_info info, Body body) {
  // Exceptions are caught inside the lambda so that none crosses back into the host.
  Outcome outcome = [&]() -> Outcome {
    try {
      auto arguments = Arguments::read(env, info);
      if (!arguments) return Failure(std::move(arguments).error());
      return body(*arguments);
    } catch (const std::exception& e) {
      return Failure(wisp::Error(e.what()));
    }
  }();
  if (!outcome) throw_failure(env, outcome.error());
  napi_value undefined = nullptr;
  // Undefined is returned even after a throw; the host sees the pending exception instead.
  api().napi_get_undefined(env, &undefined);
  return undefined;
}

}  // namespace wisp_js::napi
