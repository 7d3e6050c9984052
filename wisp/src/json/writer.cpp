/*
 * Appends a json::Value to a string as compact JSON with no whitespace, recursing through arrays
 * and objects. Integers go through std::to_chars. Doubles take to_chars' shortest scientific form
 * and are re-laid out as plain or exponent notation. Strings are escaped by write_string, which
 * the message writer also calls directly for string fields.
 */
#include <charconv>
#include <cmath>

#include "byte_scan.hpp"
#include "wisp/json.hpp"

namespace wisp::json {

namespace {

template <class Integer>
void write_integer(std::string& out, Integer n) {
  // Enough for any 64-bit integer: the longest, such as INT64_MIN, is 20 characters.
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
  out.append(buffer, end);
}

// The shortest digits that read back as the same double, laid out plainly
// for 1e-5 <= |x| < 1e16 (always with a point) and as d.ddde-N otherwise.
void write_double(std::string& out, double x) {
  if (!std::isfinite(x)) {
    out += "null";  // JSON has no text for these
    return;
  }
  char buffer[32];
  // Scientific form without a precision gives the shortest round-trip digits, at most 17, so the
  // buffer outgrows the longest text.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific).ptr;
  // buffer now holds [-]d[.ddd]e(+|-)NN
  const char* p = buffer;
  if (*p == '-') out += *p++;
  char digits[20];
  int count = 0;
  // The mantissa digits without the point; at most 17, so digits[20] holds them.
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = 0;
  // E.g. "1.5e-07": p + 2 reads "07" as 7, and the sign below makes it -7.
  std::from_chars(p + 2, end, exponent);  // to_chars always signs the exponent
  if (p[1] == '-') exponent = -exponent;
  // E.g. 1234.5 arrives as "1.2345e+03": exponent 3 gives whole 4 and count 5, written as "1234"
  // "." "5".
  if (exponent >= -5 && exponent < 16) {
    if (exponent >= 0) {
      int whole = exponent + 1;
      // E.g. 100 arrives as "1e+02": count 1, whole 3, giving "100.0".
      if (count <= whole) {
        out.append(digits, static_cast<std::size_t>(count));
        out.append(static_cast<std::size_t>(whole - count), '0');
        out += ".0";
      } else {
        out.append(digits, static_cast<std::size_t>(whole));
        out += '.';
        out.append(digits + whole, static_cast<std::size_t>(count - whole));
      }
    } else {
      // E.g. "1.5e-03" gives "0.", two zeros, then "15": "0.0015".
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, static_cast<std::size_t>(count));
    }
    return;
  }
  // E.g. 1.5e20 becomes "1.5e20"; a single digit gets no point, so 1e-7 becomes "1e-7".
  out += digits[0];
  if (count > 1) {
    out += '.';
    out.append(digits + 1, static_cast<std::size_t>(count - 1));
  }
  out += 'e';
  write_integer(out, exponent);
}

}  // namespace

void write_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    // Runs needing no escape are appended whole; stop is the next character the switch must
    // escape, or end.
    const char* stop = detail::find_special<false>(p, end);
    out.append(p, stop);
    if (stop == end) break;
    switch (*stop) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\b': out.append("\\b", 2); break;
      case '\t': out.append("\\t", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\f': out.append("\\f", 2); break;
      case '\r': out.append("\\r", 2); break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', hex[(*stop >> 4) & 15], hex[*stop & 15]};
        out.append(escape, 6);
      }
    }
    p = stop + 1;
  }
  out += '"';
}

void write(std::string& out, const Value& value) {
  // Indexes follow the alternatives' order: null, bool, uint64, int64, double, string, Array,
  // Object.
  switch (value.v.index()) {
    case 0: out += "null"; break;
    case 1: out += std::get<bool>(value.v) ? "true" : "false"; break;
    case 2: write_integer(out, std::get<std::uint64_t>(value.v)); break;
    case 3: write_integer(out, std::get<std::int64_t>(value.v)); break;
    case 4: write_double(out, std::get<double>(value.v)); break;
    case 5: write_string(out, std::get<std::string>(value.v)); break;
    case 6: {
      out += '[';
      bool first = true;
      for (const Value& element : std::get<Array>(value.v)) {
        if (!first) out += ',';
        first = false;
        write(out, element);
      }
      out += ']';
      break;
    }
    case 7: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : std::get<Object>(value.v)) {
        if (!first) out += ',';
        first = false;
        write_string(out, key);
        out += ':';
        write(out, member);
      }
      out += '}';
      break;
    }
  }
}

std::string write(const Value& value) {
  std::string out;
  write(out, value);
  return out;
}

}  // namespace wisp::json
