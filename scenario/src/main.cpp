// scenario.exe FOLDER [--demo] [--picture FILE]
// Runs the whole system from the installed FOLDER (see scenario.hpp), the
// player side on the build's node.exe; exits with 0 when every step
// happened. scenario/run-scenario lays the folder out.

#include <cstdio>
#include <string>

#include "scenario.hpp"

int main(int argc, char** argv) {
  scenario::Options options;
  options.node_exe = NODE_EXE;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--demo") {
      options.demo = true;
    } else if (argument == "--picture" && i + 1 < argc) {
      options.picture = argv[++i];
    } else if (options.folder.empty()) {
      options.folder = argument;
    } else {
      usage = true;
    }
  }
  if (usage || options.folder.empty()) {
    std::fprintf(stderr, "usage: scenario FOLDER [--demo] [--picture FILE]\n");
    return 2;
  }
  return scenario::run(options) ? 0 : 1;
}
