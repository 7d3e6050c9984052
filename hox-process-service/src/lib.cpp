// The launcher plug-in's entry points: start the widget program with the hub
// address that the host application holds, and end it again.

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

#include "hub_address.hpp"
#include "spawn.hpp"
#include "widget_path.hpp"
#include "wisp/os_error.hpp"
#include "wisp/std_stream.hpp"
#include "wisp/wide.hpp"

namespace {

using namespace hoxprocessservice;

// The widget started by this thread's last successful hox_library_init.
// Plain handles: a thread that ends leaves them open, like the process.
thread_local std::optional<ChildProcess> CHILD;

void print_line(const std::string& text) { wisp::write_stdout(text + "\n"); }

// Failures with no caller to take them: one line on standard error.
void report(const std::string& text) { wisp::write_stderr("hoxprocessservice: " + text + "\n"); }

void report(const wisp::Error& error) {
  std::string text = "widget not started";
  for (const auto& cause : error.chain()) text += ": " + cause;
  report(text);
}

// A counted handle of the main executable, released when the call ends.
class MainModule {
 public:
  MainModule() { GetModuleHandleExW(0, nullptr, &module_); }
  ~MainModule() {
    if (module_) FreeLibrary(module_);
  }
  MainModule(const MainModule&) = delete;
  MainModule& operator=(const MainModule&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_ = nullptr;
};

void start_widget() {
  MainModule host;
  if (!host.get())
    return report(wisp::last_os_error().context("no handle of the host application's executable"));
  auto address = read_hub_address(host.get());
  if (!address) return report(address.error());
  print_line("spawning process service: dockling (endpoint=" + *address + ")");

  auto executable = main_executable_path();
  if (!executable) return report(executable.error());
  auto widget = widget_path_beside(*executable);
  if (!widget) return report(widget.error());
  print_line("find process file: " + wisp::narrow(*widget));

  auto child = spawn(*widget, wisp::widen(*address));
  if (!child) return print_line("cannot spawn " + child.error().text());
  // An earlier widget of this thread keeps running, out of reach.
  if (CHILD) close_handles(*CHILD);
  CHILD = *child;
}

}  // namespace

// Nothing may escape into the host.
extern "C" __declspec(dllexport) void hox_library_init() {
  try {
    start_widget();
  } catch (const std::exception& e) {
    report(std::string("hox_library_init failed: ") + e.what());
  } catch (...) {
    report("hox_library_init failed");
  }
}

extern "C" __declspec(dllexport) void hox_library_destroy() {
  // Whether it still ran does not matter; nothing waits for it.
  if (CHILD) TerminateProcess(CHILD->process, 1);
}
