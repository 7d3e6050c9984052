#pragma once
// The single-pass JSON reader behind json::parse and Message::from_json.
// It reads tokens straight from the text; strings without escapes are
// handed out as views into the text, so nothing is copied twice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wisp/json.hpp"

namespace wisp::json::detail {

inline bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Characters that may start a JSON value.
inline bool starts_value(char c) {
  return c == '{' || c == '[' || c == '"' || c == 't' || c == 'f' || c == 'n' || c == '-' ||
         (c >= '0' && c <= '9');
}

class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), p_(begin_), end_(begin_ + text.size()) {}

  void skip_ws() {
    while (p_ != end_ && is_ws(*p_)) ++p_;
  }
  bool at_end() const { return p_ == end_; }
  // The current character; only when !at_end().
  char peek() const { return *p_; }
  const char* pos() const { return p_; }
  void advance() { ++p_; }

  // Skips whitespace, then consumes `c`; else a syntax error naming `what`.
  bool expect(char c, const char* what) {
    skip_ws();
    if (p_ != end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return unexpected(what);
  }

  // A string at the cursor (which is on its opening quote), decoded. The
  // view lives until the next read_string.
  bool read_string(std::string_view& out);
  // The same, decoded into `out`.
  bool read_string(std::string& out);
  // Any value at the cursor; a container here sits at level `depth`.
  bool read_value(Value& out, int depth);
  // Any value at the cursor, checked but not kept, at any depth.
  bool skip_value();
  // An integer written without fraction, exponent or "-0", in 32 bits.
  bool read_i32(std::int32_t& out);

  // Records the error (the first one wins) and returns false.
  bool fail(ErrorKind kind, const char* at, std::string detail);
  // A syntax error at the cursor: the end of the text or the character there.
  bool unexpected(const char* expected);
  // A wrong-type error for the value at the cursor (or a syntax error when
  // no value starts there).
  bool wrong_type(const char* expected);
  ParseError take_error() { return std::move(*error_); }

 private:
  struct Number {
    bool negative = false;
    bool integral = true;    // no fraction, no exponent
    bool overflow = false;   // more than 64 bits of integer
    std::uint64_t magnitude = 0;
    const char* begin = nullptr;
  };
  bool scan_number(Number& n);
  bool read_double(const Number& n, double& out);
  template <bool Keep>
  // Checks a string and, when `Keep`, gives its text: a view into the input
  // when it has no escapes, else decoded into `decoded`.
  bool scan_string(std::string_view& out, std::string& decoded);
  // An escape at the cursor (on its backslash); its text goes to `out` when `keep`.
  bool read_escape(std::string& out, bool keep);
  bool read_hex4(std::uint32_t& out);
  bool read_literal(std::string_view word);

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string scratch_;  // decoded text of a string with escapes
  std::optional<ParseError> error_;
};

}  // namespace wisp::json::detail
