#pragma once
// The calling thread's random generator: ChaCha with 12 rounds, seeded from
// the system's cryptographic source on the thread's first use and reseeded
// from it after every 64 KiB of output. A failed reseed keeps the old state.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "chacha.hpp"
#include "wisp/error.hpp"

namespace wispdispatcherhox {

using SeedSource = std::function<wisp::Result<Key>()>;

// 32 bytes from BCryptGenRandom with the system-preferred generator.
wisp::Result<Key> system_seed();

class ReseedingRng {
 public:
  static constexpr std::size_t reseed_after = 64 * 1024;  // bytes of output

  // Fails when `source` cannot give the first seed.
  static wisp::Result<ReseedingRng> create(SeedSource source);

  std::uint32_t next_u32();

 private:
  ReseedingRng(SeedSource source, const Key& key) : source_(std::move(source)), core_(key) {}

  SeedSource source_;
  ChaCha<12> core_;
  std::size_t output_since_seed_ = 0;
};

// The calling thread's generator, made on its first use. Fails (and tries
// again on the next call) when the system's source cannot seed it.
wisp::Result<ReseedingRng*> thread_rng();

}  // namespace wispdispatcherhox
