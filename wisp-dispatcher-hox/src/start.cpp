#include "start.hpp"

#include <windows.h>

#include <exception>
#include <string>
#include <utility>

#include "hub_task.hpp"
#include "keep_loaded.hpp"
#include "random_alphanumeric.hpp"
#include "report.hpp"
#include "runtime.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/os_error.hpp"

namespace wispdispatcherhox {

namespace {

using SetGlobalMapString = void (*)(const char* key, const char* value);

constexpr char pipe_prefix[] = "\\\\.\\pipe\\wisp-";

// Holds the reference to the main executable that GetModuleHandleExW takes.
struct ModuleReference {
  HMODULE module = nullptr;
  ~ModuleReference() {
    if (module) FreeLibrary(module);
  }
};

}  // namespace

void start_and_publish(const RuntimeSource& runtime) {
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
  if (auto drawn = random_alphanumeric(suffix, 32); !drawn) {
    report("no hub started: " + drawn.error().report());
    return;
  }
  const std::string address = pipe_prefix + suffix;
  const std::string value = address;

  wisp::Runtime* hub_runtime = nullptr;
  try {
    hub_runtime = &runtime();
  } catch (const std::exception& e) {
    // A worker thread that could not start: those that did are gone again.
    report(std::string("no hub started: cannot start the run time: ") + e.what());
    return;
  }
  keep_loaded();
  auto task = start_hub(*hub_runtime, address,
                        [](std::string address) { return wisp::dispatcher::serve(std::move(address)); });
  *SERVER_TASK().blocking_write() = std::move(task);

  const std::string key = "wisp_addr";
  set_global_map_string(key.c_str(), value.c_str());
}

}  // namespace wispdispatcherhox
