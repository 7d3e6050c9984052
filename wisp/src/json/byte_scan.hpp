#pragma once
// Finding the next byte of a string that needs a closer look, eight bytes at
// a time: the reader stops at what ends plain text, the writer at what it
// escapes.

#include <bit>
#include <cstdint>
#include <cstring>

namespace wisp::json::detail {

// The first byte from `p` on that is a control (below 0x20), the quotation
// mark or the backslash, and also any byte from 0x80 up when
// `StopAtNonAscii`; `end` when there is none. In a word, the tricks below
// can only misflag bytes above a truly flagged one, so its lowest flagged
// byte is exact.
template <bool StopAtNonAscii>
const char* find_special(const char* p, const char* end) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  while (end - p >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    std::uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
    std::uint64_t control = StopAtNonAscii ? (w - ones * 0x20) | w : (w - ones * 0x20) & ~w;
    std::uint64_t stop = (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash) | control) & highs;
    if (stop) return p + std::countr_zero(stop) / 8;
    p += 8;
  }
  for (; p != end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '"' || c == '\\' || (StopAtNonAscii && c >= 0x80)) break;
  }
  return p;
}

}  // namespace wisp::json::detail
