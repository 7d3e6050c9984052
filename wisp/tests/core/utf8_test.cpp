/*
 * Checks wisp::utf8::valid and wisp::utf8::lossy against one table of byte strings, each paired
 * with its lossy form. Validity is not stored per case but follows from whether the two strings
 * match, so each row drives both checks.
 */
#include "wisp/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The UTF-8 encoding of U+FFFD, the replacement character that lossy output puts in for invalid
// bytes.
const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8, ValidAndLossy) {
  struct Case {
    std::string bytes;
    std::string lossy;  // equal to bytes when they are valid
  };
  // For example, "\xF0\x9F\x98z" starts a four-byte sequence that 'z' cuts short, so the three
  // bytes become one replacement and 'z' stays. "\xC0\xAF" instead gives two, since C0 never
  // begins a sequence.
  const std::vector<Case> cases = {
      {"", ""},
      {"plain ASCII, long enough for whole words", "plain ASCII, long enough for whole words"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
      {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"\xE6\xAD\x8C\xE8\xAF\x8D", "\xE6\xAD\x8C\xE8\xAF\x8D"},
      // The Unicode standard's example of maximal subparts.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + fffd + fffd + fffd + "b" + fffd + "c" + fffd + fffd + "d"},
      {"\xC0\xAF", fffd + fffd},                      // overlong
      {"\xE0\x80\xAF", fffd + fffd + fffd},           // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},           // surrogate
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},               // last before the surrogates
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF5\x80", fffd + fffd},
      {"\xFF", fffd},
      {"a\xE2\x82", "a" + fffd},                      // cut short at the end
      {"\xF0\x9F\x98", fffd},
      {"\xF0\x9F\x98z", fffd + "z"},
      {"\xE2\x82\xACok\xE2\x82", "\xE2\x82\xACok" + fffd},
      {"abcdefgh\x80" "abcdefgh", "abcdefgh" + fffd + "abcdefgh"},
  };
  for (const auto& c : cases) {
    // PrintToString labels a failure with the escaped input, since the raw bytes may not print.
    EXPECT_EQ(wisp::utf8::valid(c.bytes), c.bytes == c.lossy) << testing::PrintToString(c.bytes);
    EXPECT_EQ(wisp::utf8::lossy(c.bytes), c.lossy) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
