#pragma once
// Each variant's name and its fields in their written order, shared by the
// message reader and writer.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "wisp/message.hpp"

namespace wisp::detail {

template <class T>
struct Fields;

template <>
struct Fields<RegisterPort> {
  static constexpr std::string_view variant = "RegisterPort";
  static constexpr std::array<std::string_view, 1> names{"name"};
  static constexpr auto members = std::tuple{&RegisterPort::name};
};

template <>
struct Fields<Request> {
  static constexpr std::string_view variant = "Request";
  static constexpr std::array<std::string_view, 4> names{"from_client", "port", "request_id", "payload"};
  static constexpr auto members =
      std::tuple{&Request::from_client, &Request::port, &Request::request_id, &Request::payload};
};

template <>
struct Fields<Response> {
  static constexpr std::string_view variant = "Response";
  static constexpr std::array<std::string_view, 4> names{"to_client", "port", "request_id", "result"};
  static constexpr auto members =
      std::tuple{&Response::to_client, &Response::port, &Response::request_id, &Response::result};
};

template <>
struct Fields<ResponseError> {
  static constexpr std::string_view variant = "ResponseError";
  static constexpr std::array<std::string_view, 4> names{"to_client", "port", "request_id", "message"};
  static constexpr auto members = std::tuple{&ResponseError::to_client, &ResponseError::port,
                                             &ResponseError::request_id, &ResponseError::message};
};

// Calls f(index, field) for every field of `record`, in order.
template <class T, class F>
void for_each_field(T& record, F&& f) {
  std::apply(
      [&](auto... member) {
        std::size_t index = 0;
        (f(index++, record.*member), ...);
      },
      Fields<std::remove_const_t<T>>::members);
}

// f(field) for the field at `index` of `record`; returns what f returns.
template <class T, class F>
bool with_field(T& record, std::size_t index, F&& f) {
  bool result = false;
  for_each_field(record, [&](std::size_t i, auto& field) {
    if (i == index) result = f(field);
  });
  return result;
}

}  // namespace wisp::detail
