// The plug-in's two entry points, its only exports. The host calls them
// with the C calling convention, and nothing may escape them: every failure
// becomes one line on standard error.

#include <exception>
#include <string>

#include "report.hpp"
#include "runtime.hpp"
#include "start.hpp"
#include "wisp/std_stream.hpp"

using wispdispatcherhox::report;

extern "C" __declspec(dllexport) void hox_library_init() {
  try {
    wispdispatcherhox::start_and_publish(wispdispatcherhox::RUNTIME);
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
