/*
 * Reads JSON from the bytes `begin_` to `end_` with a cursor `p_`: each step either moves past
 * what it consumed and returns true, or records an error through `fail` and returns false, so
 * callers just pass false up. Strings are copied into a buffer only once an escape appears.
 * Numbers are scanned once into a `Number`, then become an unsigned, signed or double value.
 * `skip_value` checks a value's syntax without building it.
 */
#include "reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "byte_scan.hpp"
#include "wisp/utf8.hpp"

namespace wisp::json::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes `cp` as one to four UTF-8 bytes; U+00E9 takes the two-byte case: 0xC0 | (0xE9 >> 6)
// gives 0xC3, and 0x80 | (0xE9 & 0x3F) gives 0xA9.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool Reader::fail(ErrorKind kind, const char* at, std::string detail) {
  if (error_) return false;
  std::size_t line = 1;
  const char* line_start = begin_;
  for (const char* q = begin_; q != at; ++q) {
    if (*q == '\n') {
      ++line;
      line_start = q + 1;
    }
  }
  error_ = ParseError{kind, line, static_cast<std::size_t>(at - line_start) + 1, std::move(detail)};
  return false;
}

bool Reader::unexpected(const char* expected) {
  if (p_ == end_) return fail(ErrorKind::Syntax, p_, std::string("unexpected end of text, expected ") + expected);
  return fail(ErrorKind::Syntax, p_, std::string("unexpected character, expected ") + expected);
}

// A byte that could begin some other value makes this a type error; anything else is a plain
// syntax error.
bool Reader::wrong_type(const char* expected) {
  if (p_ != end_ && starts_value(*p_))
    return fail(ErrorKind::InvalidType, p_, std::string("invalid type, expected ") + expected);
  return unexpected("a value");
}

// Expects `p_` on the opening quote and leaves it past the closing one. With `Keep`, `out` views
// the input itself when there is no escape, or `decoded` otherwise, so it holds only until that
// buffer is next used. Without `Keep`, the string is only checked.
template <bool Keep>
bool Reader::scan_string(std::string_view& out, std::string& decoded) {
  const char* open = p_++;
  const char* run = p_;          // start of the bytes not yet moved to `decoded`
  bool escaped = false;          // `decoded` holds the text so far
  for (;;) {
    // Non-ASCII bytes stop the scan too, so that each multibyte sequence gets checked below.
    p_ = find_special<true>(p_, end_);
    if (p_ == end_) return fail(ErrorKind::Syntax, open, "unterminated string");
    unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      if constexpr (Keep) {
        if (escaped) {
          decoded.append(run, p_);
          out = decoded;
        } else {
          out = std::string_view(run, static_cast<std::size_t>(p_ - run));
        }
      }
      ++p_;
      return true;
    }
    if (c == '\\') {
      if constexpr (Keep) {
        // `decoded` may still hold an earlier string, so it is emptied at the first escape only.
        if (!escaped) decoded.clear();
        escaped = true;
        decoded.append(run, p_);
      }
      if (!read_escape(decoded, Keep)) return false;
      run = p_;
      continue;
    }
    if (c < 0x20) return fail(ErrorKind::Syntax, p_, "control character in string");
    // A byte from 0x80 up: the whole sequence it starts must be well-formed UTF-8, and it is
    // stepped over at once.
    utf8::Step s = utf8::step(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
    if (!s.well_formed) return fail(ErrorKind::Syntax, p_, "invalid UTF-8 in string");
    p_ += s.length;
  }
}

bool Reader::read_string(std::string_view& out) { return scan_string<true>(out, scratch_); }

bool Reader::read_string(std::string& out) {
  // Text with escapes is decoded straight into `out`; other text is copied once.
  std::string_view text;
  if (!scan_string<true>(text, out)) return false;
  // Without escapes, `text` views the input and is copied; with them, it already views `out`.
  if (text.data() != out.data()) out.assign(text);
  return true;
}

// Expects `p_` on the backslash; errors point at the backslash, not at the letter after it.
bool Reader::read_escape(std::string& out, bool keep) {
  const char* at = p_++;
  if (p_ == end_) return fail(ErrorKind::Syntax, at, "unterminated string");
  char c = *p_++;
  char simple;
  switch (c) {
    case '"': simple = '"'; break;
    case '\\': simple = '\\'; break;
    case '/': simple = '/'; break;
    case 'b': simple = '\b'; break;
    case 'f': simple = '\f'; break;
    case 'n': simple = '\n'; break;
    case 'r': simple = '\r'; break;
    case 't': simple = '\t'; break;
    case 'u': {
      std::uint32_t cp;
      if (!read_hex4(cp)) return false;
      // A skipped string is only checked for its syntax: halves of a
      // surrogate pair may stand alone in it, as in any JSON text.
      if (!keep) return true;
      if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(ErrorKind::Syntax, at, "lone surrogate in string");
      // A high half must be followed at once by an escaped low half.
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        std::uint32_t low;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
          return fail(ErrorKind::Syntax, at, "lone surrogate in string");
        p_ += 2;
        if (!read_hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail(ErrorKind::Syntax, at, "lone surrogate in string");
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      }
      append_utf8(out, cp);
      return true;
    }
    default:
      return fail(ErrorKind::Syntax, at, "invalid escape");
  }
  if (keep) out += simple;
  return true;
}

// Reads exactly four hex digits, most significant first: "00e9" gives 0xE9. An early end or any
// other byte fails at that byte.
bool Reader::read_hex4(std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < 4; ++i, ++p_) {
    int h = p_ == end_ ? -1 : hex_value(*p_);
    if (h < 0) return unexpected("a hexadecimal digit");
    out = out << 4 | static_cast<std::uint32_t>(h);
  }
  return true;
}

// Callers have already stored the value; a mismatch or a text too short fails as an unexpected
// value.
bool Reader::read_literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
    return unexpected("a value");
  p_ += word.size();
  return true;
}

// Expects `p_` on a '-' or a digit. A leading 0 ends the integer part, so "01" scans as 0 and
// leaves the 1 to the caller. Only the integer part's digits go into `magnitude`; a fraction or an
// exponent clears `integral`.
bool Reader::scan_number(Number& n) {
  n.begin = p_;
  if (*p_ == '-') {
    n.negative = true;
    ++p_;
  }
  if (p_ == end_ || !is_digit(*p_)) return unexpected("a digit");
  if (*p_ == '0') {
    ++p_;
  } else {
    std::uint64_t m = 0;
    do {
      // Once the value passes 2^64 - 1, as 18446744073709551616 does, `overflow` stays set, and
      // callers check it before using `magnitude`.
      if (!n.overflow && (__builtin_mul_overflow(m, 10u, &m) ||
                          __builtin_add_overflow(m, static_cast<unsigned>(*p_ - '0'), &m)))
        n.overflow = true;
      ++p_;
    } while (p_ != end_ && is_digit(*p_));
    n.magnitude = m;
  }
  if (p_ != end_ && *p_ == '.') {
    n.integral = false;
    ++p_;
    if (p_ == end_ || !is_digit(*p_)) return unexpected("a digit");
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    n.integral = false;
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return unexpected("a digit");
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  return true;
}

// Parses exactly the scanned text. If that fails, the value is taken as out of range, and `order`
// places it: "0.001e-400" gives order -2 and exponent -400, a sum not above 0, so it becomes zero;
// "123e400" gives 3 + 400 and is refused.
bool Reader::read_double(const Number& n, double& out) {
  auto [end, ec] = std::from_chars(n.begin, p_, out);
  if (ec == std::errc() && end == p_) return true;
  // Out of range: tiny values become zero of their sign, huge ones are
  // refused (no double holds them). Where the first significant digit
  // stands, with the exponent, tells which.
  const char* q = n.begin + (n.negative ? 1 : 0);
  long order = 0;  // 10^order > |x| >= 10^(order-1)
  while (q != p_ && is_digit(*q) && *q == '0') ++q;
  if (q != p_ && is_digit(*q)) {
    while (q != p_ && is_digit(*q)) ++q, ++order;
  } else if (q != p_ && *q == '.') {
    ++q;
    while (q != p_ && *q == '0') ++q, --order;
  }
  while (q != p_ && *q != 'e' && *q != 'E') ++q;
  long exponent = 0;
  if (q != p_) {
    ++q;
    bool minus = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    // The cap keeps a long run of exponent digits from overflowing `long`.
    for (; q != p_; ++q) exponent = std::min(exponent * 10 + (*q - '0'), 100000L);
    if (minus) exponent = -exponent;
  }
  // A sum above 0 means |x| is at least 1, so the failure was an overflow.
  if (order + exponent > 0) return fail(ErrorKind::Syntax, n.begin, "number out of range");
  out = n.negative ? -0.0 : 0.0;
  return true;
}

// `depth` is 1 at the top and grows by one per container. A container deeper than `max_depth`
// fails before recursing, which bounds the call stack.
bool Reader::read_value(Value& out, int depth) {
  if (p_ == end_) return unexpected("a value");
  switch (*p_) {
    case '{': {
      if (depth > max_depth) return fail(ErrorKind::DepthLimit, p_, "nesting deeper than 127 levels");
      ++p_;
      auto& object = out.v.emplace<Object>();
      skip_ws();
      if (p_ != end_ && *p_ == '}') {
        ++p_;
        return true;
      }
      for (;;) {
        if (p_ == end_ || *p_ != '"') return unexpected("a string key");
        std::string_view key;
        if (!read_string(key)) return false;
        // A repeated key keeps its last value: the slot is simply read again.
        Value& slot = object.try_emplace(object.end(), std::string(key))->second;
        if (!expect(':', "':'")) return false;
        skip_ws();
        if (!read_value(slot, depth + 1)) return false;
        skip_ws();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          skip_ws();
          continue;
        }
        if (p_ != end_ && *p_ == '}') {
          ++p_;
          return true;
        }
        return unexpected("',' or '}'");
      }
    }
    case '[': {
      if (depth > max_depth) return fail(ErrorKind::DepthLimit, p_, "nesting deeper than 127 levels");
      ++p_;
      auto& array = out.v.emplace<Array>();
      skip_ws();
      if (p_ != end_ && *p_ == ']') {
        ++p_;
        return true;
      }
      for (;;) {
        if (!read_value(array.emplace_back(), depth + 1)) return false;
        skip_ws();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          skip_ws();
          continue;
        }
        if (p_ != end_ && *p_ == ']') {
          ++p_;
          return true;
        }
        return unexpected("',' or ']'");
      }
    }
    case '"': {
      return read_string(out.v.emplace<std::string>());
    }
    case 't':
      out.v = true;
      return read_literal("true");
    case 'f':
      out.v = false;
      return read_literal("false");
    case 'n':
      out.v = nullptr;
      return read_literal("null");
    default: {
      if (*p_ != '-' && !is_digit(*p_)) return unexpected("a value");
      Number n;
      if (!scan_number(n)) return false;
      // Non-negative integers that fit in 64 bits stay unsigned. Negative ones fit when the
      // magnitude is at most 2^63: for -9223372036854775808, 0 - 2^63 wraps to 2^63, which casts
      // to the int64 minimum. A negative zero, an overflow or a non-integer becomes a double, so
      // "-0" keeps its sign.
      if (n.integral && !n.overflow) {
        if (!n.negative) {
          out.v = n.magnitude;
          return true;
        }
        if (n.magnitude != 0 && n.magnitude <= std::uint64_t{1} << 63) {
          out.v = static_cast<std::int64_t>(0 - n.magnitude);
          return true;
        }
      }
      double d;
      if (!read_double(n, d)) return false;
      out.v = d;
      return true;
    }
  }
}

// At a value, the loop either opens a container or consumes a scalar. The inner loop then closes
// every container that ends there; after a comma in an object, it reads the next key before
// looping back to a value.
bool Reader::skip_value() {
  // The kinds of the open containers, innermost last; a skipped value may
  // nest as deep as it likes without using the call stack.
  std::string open;
  auto skip_key = [&] {
    std::string_view ignored;
    if (p_ == end_ || *p_ != '"') return unexpected("a string key");
    if (!scan_string<false>(ignored, scratch_)) return false;
    if (!expect(':', "':'")) return false;
    skip_ws();
    return true;
  };
  for (;;) {
    // At a value.
    if (p_ == end_) return unexpected("a value");
    char c = *p_;
    // An empty container is consumed whole and counts as a finished value.
    if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++p_;
      skip_ws();
      if (p_ != end_ && *p_ == close) {
        ++p_;
      } else {
        open.push_back(c);
        // A non-empty object's first key comes before its first value.
        if (c == '{' && !skip_key()) return false;
        continue;
      }
    } else if (c == '"') {
      std::string_view ignored;
      if (!scan_string<false>(ignored, scratch_)) return false;
    } else if (c == 't') {
      if (!read_literal("true")) return false;
    } else if (c == 'f') {
      if (!read_literal("false")) return false;
    } else if (c == 'n') {
      if (!read_literal("null")) return false;
    } else if (c == '-' || is_digit(c)) {
      Number n;
      if (!scan_number(n)) return false;
    } else {
      return unexpected("a value");
    }
    // After a value: close what ends here, then on to the next element.
    for (;;) {
      if (open.empty()) return true;
      skip_ws();
      char close = open.back() == '{' ? '}' : ']';
      if (p_ != end_ && *p_ == close) {
        ++p_;
        open.pop_back();
        continue;
      }
      if (p_ != end_ && *p_ == ',') {
        ++p_;
        skip_ws();
        if (open.back() == '{' && !skip_key()) return false;
        break;
      }
      return unexpected(close == '}' ? "',' or '}'" : "',' or ']'");
    }
  }
}

// Accepts only integers from -2147483648 to 2147483647. "1.0", "1e2" and "-0" are refused as a
// type error, "2147483648" as a value error, and a byte that starts some other value as a type
// error.
bool Reader::read_i32(std::int32_t& out) {
  if (p_ == end_) return unexpected("an integer");
  if (*p_ != '-' && !is_digit(*p_)) return wrong_type("an integer");
  const char* at = p_;
  Number n;
  if (!scan_number(n)) return false;
  if (!n.integral || (n.negative && !n.overflow && n.magnitude == 0))
    return fail(ErrorKind::InvalidType, at, "invalid type: a floating-point number, expected an integer");
  if (n.overflow || n.magnitude > (n.negative ? 2147483648u : 2147483647u))
    return fail(ErrorKind::InvalidValue, at, "integer out of the signed 32-bit range");
  out = static_cast<std::int32_t>(n.negative ? -static_cast<std::int64_t>(n.magnitude)
                                             : static_cast<std::int64_t>(n.magnitude));
  return true;
}

}  // namespace wisp::json::detail
