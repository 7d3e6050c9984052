#include "start.hpp"

#include <windows.h>

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "hub_task.hpp"
#include "random_alphanumeric.hpp"
#include "report.hpp"
#include "runtime.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/keep_loaded.hpp"
#include "wisp/os_error.hpp"

namespace wispdispatcherhox {

namespace {

using SetGlobalMapString = void (*)(const char* key, const char* value);

constexpr char pipe_prefix[] = "\\\\.\\pipe\\wisp-";

// A hub that has not tried to make its pipe by then is published all the
// same: init must not hold its host's thread for long.
constexpr std::chrono::seconds first_instance_wait{5};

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
  if (auto pinned = wisp::keep_loaded(); !pinned) report("cannot keep the plug-in loaded: " + pinned.error().text());

  // The address is published once clients can open it: the launcher starts
  // the widget right after init, and the widget does not wait for a pipe
  // that does not exist yet.
  auto first_instance = std::make_shared<std::promise<void>>();
  std::future<void> tried = first_instance->get_future();
  wisp::dispatcher::HubOptions options;
  // Held by the hub task alone: a task that ends without the call ends the wait too.
  options.on_first_instance = [first_instance = std::move(first_instance)] { first_instance->set_value(); };
  auto task = start_hub(*hub_runtime, address, [options = std::move(options)](std::string address) {
    return wisp::dispatcher::serve(std::move(address), options);
  });
  *SERVER_TASK().blocking_write() = std::move(task);
  tried.wait_for(first_instance_wait);

  const std::string key = "wisp_addr";
  set_global_map_string(key.c_str(), value.c_str());
}

}  // namespace wispdispatcherhox
