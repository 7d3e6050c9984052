// The generator behind the hub's pipe names: the ChaCha block function
// against published keystreams, the reseeding, and the rejection rule.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "chacha.hpp"
#include "random_alphanumeric.hpp"
#include "thread_rng.hpp"

namespace wispdispatcherhox {
namespace {

// The first 32 bytes of keystream for the all-zero key and nonce.
template <int Rounds>
std::string first_bytes_hex() {
  ChaCha<Rounds> chacha(Key{});
  std::string hex;
  char byte[3];
  for (int i = 0; i < 8; ++i) {
    std::uint32_t word = chacha.next_u32();
    for (int b = 0; b < 4; ++b) {
      // Takes byte b of the word, lowest first, so each word is written in little-endian order.
      std::snprintf(byte, sizeof byte, "%02x", (word >> (8 * b)) & 0xff);
      hex += byte;
    }
  }
  return hex;
}

TEST(ChaCha, MatchesPublishedKeystreams) {
  // ThreadRng uses the 12-round variant. The 20- and 8-round variants check that the round count
  // is applied.
  EXPECT_EQ(first_bytes_hex<20>(), "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7");
  EXPECT_EQ(first_bytes_hex<12>(), "9bf49a6a0755f953811fce125f2683d50429c3bb49e074147e0089a52eae155f");
  EXPECT_EQ(first_bytes_hex<8>(), "3e00ef2f895f40d67f5bb8e81f09a5a12c840ec3ce9a7f3b181be188ef711a1e");
}

TEST(ChaCha, BlocksFollowOneAnother) {
  // Key{1} and Key{2} differ only in their first byte. Equal keys must give equal words, and
  // different keys must give different words at every position.
  ChaCha<12> a(Key{1}), b(Key{1}), other(Key{2});
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 64; ++i) {
    auto word = a.next_u32();
    EXPECT_EQ(word, b.next_u32());
    EXPECT_NE(word, other.next_u32());
    seen.insert(word);
  }
  // A repeated block would leave at most 48 distinct words. Allowing a few below 64 tolerates
  // chance collisions.
  EXPECT_GT(seen.size(), 60u) << "four blocks of different words";
}

// A seed source that counts its calls and can be told to fail.
struct ScriptedSource {
  int calls = 0;
  bool fail = false;
  wisp::Result<Key> operator()() {
    ++calls;
    if (fail) return wisp::Error("no randomness");
    Key key{};
    // The Nth call yields Key{N}: Key{1} for create, Key{2} for the first reseed, Key{3} for the
    // next.
    key[0] = static_cast<std::uint8_t>(calls);
    return key;
  }
};

using ScriptedRng = ReseedingRng<std::reference_wrapper<ScriptedSource>>;

TEST(ReseedingRng, ReseedsAfterEvery64KiB) {
  ScriptedSource source;
  auto rng = ScriptedRng::create(std::ref(source));
  ASSERT_TRUE(rng.ok());
  ChaCha<12> first_key(Key{1}), second_key(Key{2});
  // 65536 / 4 = 16384 words use up the first key exactly. The counter is checked before each draw,
  // so word 16385 is the first from Key{2}.
  constexpr int words = ScriptedRng::reseed_after / 4;
  for (int i = 0; i < words; ++i) ASSERT_EQ(rng->next_u32(), first_key.next_u32());
  EXPECT_EQ(source.calls, 1);
  EXPECT_EQ(rng->next_u32(), second_key.next_u32()) << "a new key from the next word on";
  EXPECT_EQ(source.calls, 2);
}

TEST(ReseedingRng, FailedReseedKeepsTheState) {
  ScriptedSource source;
  auto rng = ScriptedRng::create(std::ref(source));
  ASSERT_TRUE(rng.ok());
  ChaCha<12> same(Key{1});
  constexpr int words = ScriptedRng::reseed_after / 4;
  // The comma operator advances both streams in step.
  for (int i = 0; i < words; ++i) same.next_u32(), rng->next_u32();
  source.fail = true;
  // The reseed attempt consumes a source call, but core_ is kept and the counter is reset. The
  // word therefore continues the Key{1} stream.
  EXPECT_EQ(rng->next_u32(), same.next_u32());
  EXPECT_EQ(source.calls, 2);
  // The next attempt comes after another 64 KiB.
  source.fail = false;
  // One word has already been drawn since the reset, so 16383 more bring the counter back to 65536
  // without a reseed.
  for (int i = 1; i < words; ++i) ASSERT_EQ(rng->next_u32(), same.next_u32());
  EXPECT_EQ(source.calls, 2);
  // The third call succeeds, and its stream starts from its first word.
  EXPECT_EQ(rng->next_u32(), ChaCha<12>(Key{3}).next_u32());
}

TEST(ReseedingRng, NoGeneratorWithoutAFirstSeed) {
  // calls starts at 0 and fail is true, so create's first seed fails.
  ScriptedSource source{0, true};
  EXPECT_FALSE(ScriptedRng::create(std::ref(source)).ok());
}

TEST(AppendAlphanumeric, TopSixBitsPickAndHighWordsAreDiscarded) {
  struct Case {
    std::vector<std::uint32_t> words;
    std::string appended;
  };
  // Cases 2 and 3 sit on either side of a 2^26 boundary. In the multi-word cases every word of
  // 0xF8000000 and up is skipped. 0x08000000 >> 26 = 2 gives 'C', and 0xF0000000 >> 26 = 60 gives
  // '8'.
  const Case cases[] = {
      {{0x00000000}, "A"},
      {{0x03FFFFFF}, "A"},
      {{0x04000000}, "B"},
      {{0x64000000}, "Z"},  // 25
      {{0x68000000}, "a"},  // 26
      {{0xD0000000}, "0"},  // 52
      {{0xF7FFFFFF}, "9"},  // 61, the highest word kept
      {{0xF8000000, 0xFFFFFFFF, 0xFC000000, 0x08000000}, "C"},
      {{0xF8000000, 0x00000000, 0xFFFFFFFF, 0xF0000000}, "A8"},
  };
  for (const auto& c : cases) {
    std::deque<std::uint32_t> words(c.words.begin(), c.words.end());
    // The leading "x" shows that characters are appended rather than replacing the text.
    std::string text = "x";
    append_alphanumeric(text, c.appended.size(), [&] {
      auto w = words.front();
      words.pop_front();
      return w;
    });
    EXPECT_EQ(text, "x" + c.appended);
    // An empty queue means no word was drawn beyond what the expected characters need.
    EXPECT_TRUE(words.empty()) << "every word used";
  }
}

// Each position of a 32-character suffix takes each of the 62 characters
// about equally often (a chi-square test with a very wide margin).
TEST(RandomAlphanumeric, EveryPositionIsUniform) {
  constexpr int draws = 6200;
  std::array<std::map<char, int>, 32> counts;
  for (int i = 0; i < draws; ++i) {
    std::string suffix;
    ASSERT_TRUE(random_alphanumeric(suffix, 32).ok());
    ASSERT_EQ(suffix.size(), 32u);
    for (int p = 0; p < 32; ++p) ++counts[p][suffix[p]];
  }
  // 6200 / 62 = 100 expected occurrences per character at each position.
  const double expected = draws / 62.0;
  for (int p = 0; p < 32; ++p) {
    // All 62 must appear, so a missing character fails here rather than only raising chi2.
    ASSERT_EQ(counts[p].size(), 62u) << "position " << p;
    double chi2 = 0;
    for (auto [ch, n] : counts[p]) {
      EXPECT_NE(alphabet.find(ch), std::string_view::npos);
      chi2 += (n - expected) * (n - expected) / expected;
    }
    // 61 degrees of freedom: mean 61, spread about 11.
    EXPECT_LT(chi2, 160.0) << "position " << p;
  }
}

TEST(RandomAlphanumeric, EachThreadHasItsOwnGenerator) {
  ThreadRng* here = *thread_rng();
  ThreadRng* there = nullptr;
  // The pointer from the other thread is only compared, never dereferenced, once that thread has
  // ended.
  std::thread([&] { there = *thread_rng(); }).join();
  EXPECT_NE(here, there);
  // The generator is created once per thread, so repeat calls return the same object.
  EXPECT_EQ(here, *thread_rng());
}

}  // namespace
}  // namespace wispdispatcherhox
