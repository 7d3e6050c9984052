#pragma once
// UTF-8 well-formedness as the Unicode standard defines it: no overlong
// forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace wisp::utf8 {

bool valid(std::string_view bytes);

// Every maximal ill-formed subsequence replaced by one U+FFFD.
std::string lossy(std::string_view bytes);

// One step over the start of non-empty `bytes`: a well-formed character, or
// else the maximal subpart of an ill-formed one (its longest prefix that
// could still begin a well-formed character, at least one byte).
struct Step {
  std::size_t length;
  bool well_formed;
};

inline Step step(const unsigned char* p, const unsigned char* end) {
  unsigned char lead = p[0];
  if (lead < 0x80) return {1, true};
  std::size_t need;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  std::size_t k = 1;
  if (p + k == end || p[k] < low || p[k] > high) return {k, false};
  for (++k; k < need; ++k)
    if (p + k == end || p[k] < 0x80 || p[k] > 0xBF) return {k, false};
  return {need, true};
}

}  // namespace wisp::utf8
