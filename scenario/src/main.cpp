// scenario.exe FOLDER NODE_EXE [--demo] [--picture FILE]
// Runs the whole system from the installed FOLDER (see scenario.hpp); exits
// with 0 when every step happened. scenario/run-scenario lays the folder out.

#include <cstdio>
#include <string>

#include "scenario.hpp"

int main(int argc, char** argv) {
  scenario::Options options;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--demo") {
      options.demo = true;
    } else if (argument == "--picture" && i + 1 < argc) {
      options.picture = argv[++i];
    } else if (positional == 0) {
      options.folder = argument, ++positional;
    } else if (positional == 1) {
      options.node_exe = argument, ++positional;
    } else {
      positional = -1;
      break;
    }
  }
  if (positional != 2) {
    std::fprintf(stderr, "usage: scenario FOLDER NODE_EXE [--demo] [--picture FILE]\n");
    return 2;
  }
  return scenario::run(options) ? 0 : 1;
}
