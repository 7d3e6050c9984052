/*
 * Maps 32-bit words to alphabet characters by rejection, with the calling thread's generator as
 * the word source.
 */
#include "random_alphanumeric.hpp"

#include "thread_rng.hpp"

namespace wispdispatcherhox {

void append_alphanumeric(std::string& text, std::size_t count, const std::function<std::uint32_t()>& next_word) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t word = next_word();
    while (word > 0xF7FFFFFFu) word = next_word();
    // After rejection, word >> 26 is 0 to 61. For example 0x68000000 >> 26 = 26, which is 'a'.
    text.push_back(alphabet[word >> 26]);
  }
}

wisp::Result<void> random_alphanumeric(std::string& text, std::size_t count) {
  auto rng = thread_rng();
  if (!rng) return std::move(rng).error();
  // Only the pointer is captured. The generator lives in this thread's storage, and the draw stays
  // on this thread.
  append_alphanumeric(text, count, [r = *rng] { return r->next_u32(); });
  return {};
}

}  // namespace wispdispatcherhox
