/*
 * Tests the JSON reader and writer with table-driven cases: which Value kind each text reads as,
 * which texts are refused and with which ErrorKind, the depth limit and error positions, and the
 * written forms of doubles and strings, which must read back unchanged.
 */
#include "wisp/json.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace json = wisp::json;
using json::ErrorKind;
using json::Value;

// Records a failure with the error text when parsing fails and returns a default Value, so the
// calling test reports a mismatch rather than reading a missing result.
Value parsed(std::string_view text) {
  auto result = json::parse(text);
  EXPECT_TRUE(result.ok()) << text << ": " << (result.ok() ? "" : result.error().text());
  return result.ok() ? *result : Value{};
}

TEST(JsonRead, NumbersKeepTheKindTheyWereWrittenAs) {
  struct Case {
    std::string text;
    Value expected;
  };
  // Non-negative integers read as uint64 and negative ones as int64; one past either range, or any
  // fraction or exponent, gives a double. Example: 18446744073709551616 is one above the uint64
  // maximum, so it reads as a double. Underflow to zero is accepted.
  const std::vector<Case> cases = {
      {"0", std::uint64_t{0}},
      {"42", std::uint64_t{42}},
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", 18446744073709551616.0},
      {"-1", std::int64_t{-1}},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", -9223372036854775809.0},
      {"1.0", 1.0},
      {"1e2", 100.0},
      {"1E+2", 100.0},
      {"-2.5e-3", -0.0025},
      {"0.1", 0.1},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"1e-400", 0.0},
      {"0e999999999999", 0.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9406564584124654e-324", 5e-324},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.expected) << c.text;
  // Zero of either sign keeps its sign.
  for (std::string text : {"-0", "-0.0", "-1e-400"}) {
    Value v = parsed(text);
    ASSERT_TRUE(std::holds_alternative<double>(v.v)) << text;
    EXPECT_TRUE(std::signbit(std::get<double>(v.v))) << text;
  }
}

TEST(JsonRead, StringsAreDecoded) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A surrogate pair decodes to one four-byte UTF-8 character, an escaped NUL survives inside the
  // string, and raw UTF-8 and DEL pass through.
  const std::vector<Case> cases = {
      {R"("")", ""},
      {R"("plain text")", "plain text"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {"\"\xE6\xAD\x8C\xE8\xAF\x8D \x7F\"", "\xE6\xAD\x8C\xE8\xAF\x8D \x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), Value(c.expected)) << c.text;
}

TEST(JsonRead, ObjectsSortTheirKeysAndKeepTheLastRepeatedValue) {
  // Keys come back in byte order, so the empty key leads and B precedes a; the later of the two a
  // values wins.
  Value v = parsed(R"({"b":1,"a":2,"a":3,"B":4,"\u00e9":5,"":6})");
  const auto& object = std::get<json::Object>(v.v);
  std::vector<std::string> keys;
  for (const auto& [key, value] : object) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "b", "\xC3\xA9"}));
  EXPECT_EQ(object.at("a"), Value(std::uint64_t{3}));
}

TEST(JsonRead, RefusedTexts) {
  struct Case {
    std::string text;
    ErrorKind kind;
  };
  // A complete value followed by more text, as in 01 or nulll, is TrailingCharacters; anything
  // that breaks a value before it ends is Syntax, including bad escapes, lone or misordered
  // surrogates, malformed UTF-8, overflowing numbers and bytes that JSON does not count as
  // whitespace.
  const std::vector<Case> cases = {
      {"", ErrorKind::Syntax},
      {"   ", ErrorKind::Syntax},
      {"1 2", ErrorKind::TrailingCharacters},
      {"{} x", ErrorKind::TrailingCharacters},
      {"01", ErrorKind::TrailingCharacters},
      {"-", ErrorKind::Syntax},
      {"+1", ErrorKind::Syntax},
      {".5", ErrorKind::Syntax},
      {"1.", ErrorKind::Syntax},
      {"1.e3", ErrorKind::Syntax},
      {"1e", ErrorKind::Syntax},
      {"1e+", ErrorKind::Syntax},
      {"1e400", ErrorKind::Syntax},
      {"-1e400", ErrorKind::Syntax},
      {"NaN", ErrorKind::Syntax},
      {"Infinity", ErrorKind::Syntax},
      {"tru", ErrorKind::Syntax},
      {"nulll", ErrorKind::TrailingCharacters},
      {"True", ErrorKind::Syntax},
      {"'a'", ErrorKind::Syntax},
      {"\"abc", ErrorKind::Syntax},
      {"\"a\nb\"", ErrorKind::Syntax},
      {"\"a\x1F\"", ErrorKind::Syntax},
      {R"("\x41")", ErrorKind::Syntax},
      {R"("\u12")", ErrorKind::Syntax},
      {R"("\u12G4")", ErrorKind::Syntax},
      {R"("\ud800")", ErrorKind::Syntax},
      {R"("\udc00")", ErrorKind::Syntax},
      {R"("\ud800\u0041")", ErrorKind::Syntax},
      {R"("\ud800\ud800")", ErrorKind::Syntax},
      {R"("\ud800x")", ErrorKind::Syntax},
      {"\"\xC0\xAF\"", ErrorKind::Syntax},
      {"\"\xED\xA0\x80\"", ErrorKind::Syntax},
      {"\"\xF4\x90\x80\x80\"", ErrorKind::Syntax},
      {"\"\xE6\xAD\"", ErrorKind::Syntax},
      {"\"\xFF\"", ErrorKind::Syntax},
      {"[1,]", ErrorKind::Syntax},
      {"[,1]", ErrorKind::Syntax},
      {"[1 2]", ErrorKind::Syntax},
      {"[1}", ErrorKind::Syntax},
      {"{\"a\":1,}", ErrorKind::Syntax},
      {"{\"a\" 1}", ErrorKind::Syntax},
      {"{\"a\":}", ErrorKind::Syntax},
      {"{a:1}", ErrorKind::Syntax},
      {"{1:1}", ErrorKind::Syntax},
      {"[", ErrorKind::Syntax},
      {"{\"a\":1", ErrorKind::Syntax},
      {"\f1", ErrorKind::Syntax},
      {"\xEF\xBB\xBF" "1", ErrorKind::Syntax},
      {"\xC2\xA0" "1", ErrorKind::Syntax},
  };
  for (const auto& c : cases) {
    auto result = json::parse(c.text);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().kind, c.kind) << c.text << ": " << result.error().text();
  }
}

TEST(JsonRead, AtMost127LevelsCountingTheValueItself) {
  // 127 nested arrays are accepted and 128 are not, so the outermost array counts as the first
  // level.
  EXPECT_TRUE(json::parse(std::string(127, '[') + std::string(127, ']')).ok());
  auto deep = json::parse(std::string(128, '[') + std::string(128, ']'));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().kind, ErrorKind::DepthLimit);
  // Hostile depth fails fast instead of exhausting the stack.
  EXPECT_EQ(json::parse(std::string(1000000, '[')).error().kind, ErrorKind::DepthLimit);
}

TEST(JsonRead, ErrorPositionCountsLinesAndBytes) {
  auto result = json::parse("[1,\n 2,\n  x]");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().line, 3u);
  EXPECT_EQ(result.error().column, 3u);
}

TEST(JsonWrite, Doubles) {
  struct Case {
    double value;
    std::string text;
  };
  // Written doubles always carry a fraction or an exponent so they read back as doubles, with the
  // shortest digits that round-trip: integral values below 1e16 get .0, while 1e16 and above, and
  // values below 1e-5, take the exponent form. NaN and infinity are written as null.
  const std::vector<Case> cases = {
      {1.0, "1.0"},
      {100.0, "100.0"},
      {0.25, "0.25"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {0.1, "0.1"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-1.5, "-1.5"},
      {123.456, "123.456"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e16"},
      {1.5e-7, "1.5e-7"},
      {1e-6, "1e-6"},
      {9.99999999999999e-6, "9.99999999999999e-6"},
      {-2.5e300, "-2.5e300"},
      {1.2345678901234568e17, "1.2345678901234568e17"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json::write(c.value), c.text) << c.text;
}

TEST(JsonWrite, DoublesReadBackBitForBit) {
  // The fixed seed repeats the same 200000 bit patterns on every run; non-finite ones are skipped
  // because they are written as null.
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    double x = std::bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    std::string text = json::write(x);
    Value back = parsed(text);
    ASSERT_TRUE(std::holds_alternative<double>(back.v)) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::get<double>(back.v)), std::bit_cast<std::uint64_t>(x)) << text;
  }
}

TEST(JsonWrite, StringEscapes) {
  struct Case {
    std::string text;
    std::string written;
  };
  // Only the quote, the backslash and control bytes are escaped, using the short forms JSON has
  // and four lowercase hex digits otherwise; slash, DEL and UTF-8 bytes are written unchanged.
  const std::vector<Case> cases = {
      {"plain", R"("plain")"},
      {"\"\\", R"("\"\\")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1f\x0b", 4), R"("\u0000\u0001\u001f\u000b")"},
      {"/\x7F", "\"/\x7F\""},
      {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    std::string out;
    json::write_string(out, c.text);
    EXPECT_EQ(out, c.written);
    EXPECT_EQ(parsed(out), Value(c.text));
  }
}

TEST(JsonWrite, CompactWithSortedKeys) {
  // Keys are written sorted whatever the insertion order, and both 64-bit extremes come out exact.
  Value v = json::Object{{"b", json::Array{nullptr, true, false, std::uint64_t{18446744073709551615u}}},
                         {"a", json::Object{{"y", std::int64_t{-9223372036854775807 - 1}}, {"x", ""}}}};
  EXPECT_EQ(json::write(v), R"({"a":{"x":"","y":-9223372036854775808},"b":[null,true,false,18446744073709551615]})");
  EXPECT_EQ(parsed(json::write(v)), v);
}

TEST(JsonValue, IntegersTakeTheKindTheirTextWouldBeReadAs) {
  // Built from a C++ integer, a Value takes uint64 when non-negative and int64 when negative, as
  // the reader does, while 2 and 2.0 stay different kinds.
  EXPECT_EQ(Value(7), parsed("7"));
  EXPECT_EQ(Value(0), parsed("0"));
  EXPECT_EQ(Value(-7), parsed("-7"));
  EXPECT_EQ(Value(7u), parsed("7"));
  EXPECT_EQ(Value(std::int64_t{-9223372036854775807 - 1}), parsed("-9223372036854775808"));
  EXPECT_EQ(Value(true), parsed("true"));
  EXPECT_EQ(Value(2.0), parsed("2.0"));
  EXPECT_NE(Value(2), Value(2.0));
}

}  // namespace
