#pragma once
// The one data type on the bus and its JSON line form.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "wisp/error.hpp"
#include "wisp/json.hpp"

namespace wisp {

struct RegisterPort {
  std::string name;
  bool operator==(const RegisterPort&) const = default;
};

struct Request {
  std::int32_t from_client = 0;
  std::string port;
  std::int32_t request_id = 0;
  json::Value payload;
  bool operator==(const Request&) const = default;
};

struct Response {
  std::int32_t to_client = 0;
  std::string port;
  std::int32_t request_id = 0;
  json::Value result;
  bool operator==(const Response&) const = default;
};

struct ResponseError {
  std::int32_t to_client = 0;
  std::string port;
  std::int32_t request_id = 0;
  std::string message;
  bool operator==(const ResponseError&) const = default;
};

struct Message {
  std::variant<RegisterPort, Request, Response, ResponseError> variant;

  bool operator==(const Message&) const = default;

  // Compact JSON, without a line end.
  std::string to_json() const;
  // The message line: to_json() and one line feed.
  std::string to_line() const;
  // The one message that the whole text holds (a line end may stay on it).
  static Result<Message, json::ParseError> from_json(std::string_view text);
};

}  // namespace wisp
