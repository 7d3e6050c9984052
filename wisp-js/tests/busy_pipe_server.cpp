// A pipe server for the addon's tests on which no instance listens: its one
// instance is taken by a client of its own, as the hub's is for a moment
// between two connections.
//
//   busy_pipe_server ADDRESS [DELAY_MS]   prints "busy" once no instance
//                                         listens; DELAY_MS later (never
//                                         without it) makes the next
//                                         instance and prints each line that
//                                         arrives there as "line: LINE"

#include <windows.h>

#include <string>

#include "win32/busy_pipe.hpp"
#include "wisp/std_stream.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    wisp::write_stderr("usage: busy_pipe_server ADDRESS [DELAY_MS]\n");
    return 2;
  }
  auto busy = testing_win32::BusyPipe::make(argv[1]);
  if (!busy) {
    wisp::write_stderr("busy_pipe_server: " + busy.error().report() + "\n");
    return 1;
  }
  wisp::write_stdout("busy\n");
  if (argc < 3) {
    Sleep(INFINITE);
    return 0;
  }
  Sleep(std::stoul(argv[2]));
  auto next = (*busy)->listen_again();
  if (!next) {
    wisp::write_stderr("busy_pipe_server: " + next.error().report() + "\n");
    return 1;
  }
  // Until the test ends it.
  for (;;)
    if (auto line = (*next)->next_line()) wisp::write_stdout("line: " + *line);
}
