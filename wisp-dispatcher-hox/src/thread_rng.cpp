#include "thread_rng.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <optional>
#include <string>

namespace wispdispatcherhox {

wisp::Result<Key> system_seed() {
  Key key{};
  NTSTATUS status = BCryptGenRandom(nullptr, key.data(), static_cast<ULONG>(key.size()),
                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return wisp::Error(std::string("the system's random source failed (status ") + code + ")");
  }
  return key;
}

wisp::Result<ReseedingRng> ReseedingRng::create(SeedSource source) {
  auto key = source();
  if (!key) return std::move(key).error();
  return ReseedingRng(std::move(source), *key);
}

std::uint32_t ReseedingRng::next_u32() {
  if (output_since_seed_ >= reseed_after) {
    if (auto key = source_()) core_ = ChaCha<12>(*key);
    output_since_seed_ = 0;
  }
  output_since_seed_ += sizeof(std::uint32_t);
  return core_.next_u32();
}

wisp::Result<ReseedingRng*> thread_rng() {
  thread_local std::optional<ReseedingRng> rng;
  if (!rng) {
    auto made = ReseedingRng::create(system_seed);
    if (!made) return std::move(made).error();
    rng.emplace(std::move(*made));
  }
  return &*rng;
}

}  // namespace wispdispatcherhox
