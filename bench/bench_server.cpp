// The server side of the hub bench, in a process of its own:
//   bench_server hub ADDRESS     the hub on a run time like the plug-in's
//   bench_server relay ADDRESS   the raw relay (relay.hpp) on the same
// It runs until a pipe operation fails or the bench ends it.

#include <string>

#include "relay.hpp"
#include "wisp/dispatcher.hpp"
#include "wisp/std_stream.hpp"
#include "wisp/sync/runtime.hpp"

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "hub" && mode != "relay") {
    wisp::write_stderr("usage: bench_server hub|relay ADDRESS\n");
    return 2;
  }
  const std::string address = argv[2];
  wisp::Runtime runtime;
  auto served = wisp::block_on(runtime.executor(),
                               mode == "hub" ? wisp::dispatcher::serve(address) : relay(address));
  if (!served) {
    wisp::write_stderr("bench_server: " + served.error().report() + "\n");
    return 1;
  }
  return 0;
}
