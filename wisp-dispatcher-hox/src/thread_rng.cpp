#include "thread_rng.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>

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

// MinGW's thread_local storage is emulated, and a thread that ends frees it
// before the destructors of its thread_local objects run: a destructor here
// would work on freed memory whenever a thread that drew a name ends.
static_assert(std::is_trivially_destructible_v<std::optional<ThreadRng>>);

wisp::Result<ThreadRng*> thread_rng() {
  thread_local std::optional<ThreadRng> rng;
  if (!rng) {
    auto made = ThreadRng::create(system_seed);
    if (!made) return std::move(made).error();
    rng.emplace(std::move(*made));
  }
  return &*rng;
}

}  // namespace wispdispatcherhox
