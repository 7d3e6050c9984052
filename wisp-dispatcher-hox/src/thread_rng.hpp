#pragma once
// The calling thread's random generator: ChaCha with 12 rounds, seeded from
// the system's cryptographic source on the thread's first use and reseeded
// from it after every 64 KiB of output. A failed reseed keeps the old state.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "chacha.hpp"
#include "wisp/error.hpp"

namespace wispdispatcherhox {

// A generator that takes its keys from `Source`, anything callable as
// wisp::Result<Key>().
template <class Source>
class ReseedingRng {
 public:
  static constexpr std::size_t reseed_after = 64 * 1024;  // bytes of output

  // Fails when `source` cannot give the first seed.
  static wisp::Result<ReseedingRng> create(Source source) {
    auto key = source();
    if (!key) return std::move(key).error();
    return ReseedingRng(std::move(source), *key);
  }

  std::uint32_t next_u32() {
    if (output_since_seed_ >= reseed_after) {
      if (auto key = source_()) core_ = ChaCha<12>(*key);
      output_since_seed_ = 0;
    }
    output_since_seed_ += sizeof(std::uint32_t);
    return core_.next_u32();
  }

 private:
  ReseedingRng(Source source, const Key& key) : source_(std::move(source)), core_(key) {}

  Source source_;
  ChaCha<12> core_;
  std::size_t output_since_seed_ = 0;
};

// 32 bytes from BCryptGenRandom with the system-preferred generator.
wisp::Result<Key> system_seed();

// Trivially destructible, as a thread_local must be here (thread_rng.cpp).
using ThreadRng = ReseedingRng<decltype(&system_seed)>;

// The calling thread's generator, made on its first use. Fails (and tries
// again on the next call) when the system's source cannot seed it.
wisp::Result<ThreadRng*> thread_rng();

}  // namespace wispdispatcherhox
