#pragma once
// The dynamic JSON value of payloads and results, with the reader and the
// compact writer that every message line goes through.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "wisp/error.hpp"

namespace wisp::json {

struct Value;
using Array = std::vector<Value>;
// Members in ascending byte order of their keys (std::string compares bytes unsigned).
using Object = std::map<std::string, Value>;

struct Value {
  // Numbers keep the kind they were read as: u64 without sign, fraction or
  // exponent; i64 with a minus sign only; double for everything else and -0.
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> v;

  Value() : v(nullptr) {}
  template <class T>
    requires(!std::is_integral_v<std::remove_cvref_t<T>> && std::is_constructible_v<decltype(v), T &&>)
  Value(T&& x) : v(std::forward<T>(x)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(bool b) : v(b) {}
  // An integer takes the kind that reading its text gives: u64 unless it is
  // negative, so Value(1) equals the value read from "1".
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value(I n) {
    if constexpr (std::is_signed_v<I>) {
      if (n < 0) {
        v = static_cast<std::int64_t>(n);
        return;
      }
    }
    v = static_cast<std::uint64_t>(n);
  }

  bool operator==(const Value&) const = default;
};

enum class ErrorKind {
  Syntax,             // malformed JSON
  NotAMessage,        // outer value is not an object with exactly one member
  UnknownVariant,
  InvalidType,        // fields neither object nor array; a value of the wrong type
  MissingField,
  DuplicateField,
  InvalidLength,      // too few array elements
  InvalidValue,       // integer out of range
  DepthLimit,         // nesting deeper than 127 levels
  TrailingCharacters, // non-whitespace after the value, or too many array elements
};

struct ParseError {
  ErrorKind kind;
  std::size_t line;    // 1-based
  std::size_t column;  // 1-based, in bytes
  std::string detail;
  std::string text() const;  // "<detail> at line L column C"
};

constexpr int max_depth = 127;

// Exactly one value with only whitespace around it, at most max_depth levels deep.
Result<Value, ParseError> parse(std::string_view text);

// Compact text: no whitespace, sorted keys, shortest round-trip doubles.
std::string write(const Value& value);
void write(std::string& out, const Value& value);
// A JSON string literal with the system's escaping rules.
void write_string(std::string& out, std::string_view text);

}  // namespace wisp::json
