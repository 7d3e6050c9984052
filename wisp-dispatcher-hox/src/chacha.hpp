#pragma once
// The ChaCha stream cipher's block function as a random generator: a
// 256-bit key, a 64-bit block counter from 0 and a zero nonce, handing out
// the output words of each block in order.

#include <array>
#include <cstdint>

namespace wispdispatcherhox {

using Key = std::array<std::uint8_t, 32>;

template <int Rounds>
class ChaCha {
 public:
  explicit ChaCha(const Key& key) {
    for (int i = 0; i < 8; ++i)
      key_[i] = std::uint32_t(key[4 * i]) | std::uint32_t(key[4 * i + 1]) << 8 |
                std::uint32_t(key[4 * i + 2]) << 16 | std::uint32_t(key[4 * i + 3]) << 24;
  }

  std::uint32_t next_u32() {
    if (index_ == block_.size()) refill();
    return block_[index_++];
  }

 private:
  static std::uint32_t rotl(std::uint32_t x, int n) { return x << n | x >> (32 - n); }

  static void quarter_round(std::array<std::uint32_t, 16>& s, int a, int b, int c, int d) {
    s[a] += s[b]; s[d] = rotl(s[d] ^ s[a], 16);
    s[c] += s[d]; s[b] = rotl(s[b] ^ s[c], 12);
    s[a] += s[b]; s[d] = rotl(s[d] ^ s[a], 8);
    s[c] += s[d]; s[b] = rotl(s[b] ^ s[c], 7);
  }

  void refill() {
    std::array<std::uint32_t, 16> input{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};  // "expand 32-byte k"
    for (int i = 0; i < 8; ++i) input[4 + i] = key_[i];
    input[12] = static_cast<std::uint32_t>(counter_);
    input[13] = static_cast<std::uint32_t>(counter_ >> 32);
    ++counter_;
    block_ = input;
    for (int i = 0; i < Rounds; i += 2) {
      quarter_round(block_, 0, 4, 8, 12);
      quarter_round(block_, 1, 5, 9, 13);
      quarter_round(block_, 2, 6, 10, 14);
      quarter_round(block_, 3, 7, 11, 15);
      quarter_round(block_, 0, 5, 10, 15);
      quarter_round(block_, 1, 6, 11, 12);
      quarter_round(block_, 2, 7, 8, 13);
      quarter_round(block_, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i) block_[i] += input[i];
    index_ = 0;
  }

  std::array<std::uint32_t, 8> key_{};
  std::uint64_t counter_ = 0;
  std::array<std::uint32_t, 16> block_{};
  std::size_t index_ = 16;
};

}  // namespace wispdispatcherhox
