// hoxprobe.dll: a plug-in that reports what the host gives it, for the host's
// own tests. init stores "probe_thread" (its thread id) from a buffer that it
// then overwrites, so only a host that copies keeps the value; destroy prints
// its thread id and what the host returns for "probe_thread".

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

using SetString = void (*)(const char*, const char*);
using GetString = const char* (*)(const char*);

template <class F>
F host_function(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), name)));
}

}  // namespace

extern "C" __declspec(dllexport) void hox_library_init() {
  auto set = host_function<SetString>("hox_set_global_map_string");
  if (!set) {
    std::printf("probe: no host functions\n");
    return;
  }
  char key[] = "probe_thread";
  char value[32];
  std::snprintf(value, sizeof value, "%lu", GetCurrentThreadId());
  set(key, value);
  std::memset(key, 'x', sizeof key - 1);
  std::memset(value, 'x', sizeof value - 1);
  value[sizeof value - 1] = '\0';
  std::printf("probe init on %lu\n", GetCurrentThreadId());
}

extern "C" __declspec(dllexport) void hox_library_destroy() {
  auto get = host_function<GetString>("hox_get_global_map_string");
  const char* stored = get ? get("probe_thread") : nullptr;
  std::printf("probe destroy on %lu, stored %s\n", GetCurrentThreadId(), stored ? stored : "(null)");
}
