/*
 * Checks and repairs UTF-8 by skipping ASCII eight bytes at a time and handing each other sequence
 * to step, which reports its length and whether it is well formed. lossy copies good runs whole
 * and writes U+FFFD in place of each bad sequence.
 */
#include "wisp/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace wisp::utf8 {

namespace {

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Skips whole words of ASCII at once; most bus text is ASCII.
const unsigned char* skip_ascii(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // A word with any high bit set holds a non-ASCII byte; the byte loop below then stops exactly
    // on it.
    if (word & 0x8080808080808080ull) break;
    p += 8;
  }
  while (p != end && *p < 0x80) ++p;
  return p;
}

}  // namespace

bool valid(std::string_view bytes) {
  const unsigned char* p = bytes_of(bytes);
  const unsigned char* end = p + bytes.size();
  while ((p = skip_ascii(p, end)) != end) {
    Step s = step(p, end);
    if (!s.well_formed) return false;
    p += s.length;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  const unsigned char* begin = bytes_of(bytes);
  const unsigned char* end = begin + bytes.size();
  std::string out;
  out.reserve(bytes.size());
  const unsigned char* run = begin;  // start of the bytes not yet copied
  const unsigned char* p = begin;
  while ((p = skip_ascii(p, end)) != end) {
    Step s = step(p, end);
    if (!s.well_formed) {
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      out += "\xEF\xBF\xBD";
      // The s.length bytes of the bad sequence are skipped, not copied, and the next run starts
      // after them.
      run = p + s.length;
    }
    p += s.length;
  }
  out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
  return out;
}

}  // namespace wisp::utf8
