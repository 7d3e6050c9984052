// The plug-in's two entry points, its only exports. The host calls them
// with the C calling convention, and nothing may escape them: every failure
// becomes one line on standard error.

#include <windows.h>

#include <exception>
#include <string>

#include "hub_task.hpp"
#include "random_alphanumeric.hpp"
#include "runtime.hpp"
#include "wisp/os_error.hpp"
#include "wisp/std_stream.hpp"

namespace {

using SetGlobalMapString = void (*)(const char* key, const char* value);

constexpr char pipe_prefix[] = "\\\\.\\pipe\\wisp-";

void report(const std::string& what) { wisp::write_stderr("wispdispatcherhox: " + what + "\n"); }

// Holds the reference to the main executable that GetModuleHandleExW takes.
struct ModuleReference {
  HMODULE module = nullptr;
  ~ModuleReference() {
    if (module) FreeLibrary(module);
  }
};

void init() {
  ModuleReference exe;
  if (!GetModuleHandleExW(0, nullptr, &exe.module)) {
    report("no hub started: cannot get the main executable: " + wisp::last_os_error().text());
    return;
  }
  auto set_global_map_string = reinterpret_cast<SetGlobalMapString>(
      reinterpret_cast<void*>(GetProcAddress(exe.module, "hox_set_global_map_string")));
  if (!set_global_map_string) {
    // Nobody could learn a hub's address.
    report("no hub started: the host does not export hox_set_global_map_string");
    return;
  }
  std::string suffix;
  suffix.reserve(32);
  if (auto drawn = wispdispatcherhox::random_alphanumeric(suffix, 32); !drawn) {
    report("no hub started: " + drawn.error().report());
    return;
  }
  const std::string address = pipe_prefix + suffix;
  const std::string value = address;

  auto task = wispdispatcherhox::start_hub(address);
  *wispdispatcherhox::SERVER_TASK().blocking_write() = std::move(task);

  const std::string key = "wisp_addr";
  set_global_map_string(key.c_str(), value.c_str());
}

}  // namespace

extern "C" __declspec(dllexport) void hox_library_init() {
  try {
    init();
  } catch (const std::exception& e) {
    report(std::string("hox_library_init failed: ") + e.what());
  } catch (...) {
    report("hox_library_init failed");
  }
}

extern "C" __declspec(dllexport) void hox_library_destroy() {
  try {
    wisp::write_stdout("wispdispatcherhox destroy\n");
  } catch (...) {
  }
}
