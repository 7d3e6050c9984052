// A stand-in for the widget program in the launcher's tests, built as
// <hoxhost folder>\resources\libs\dockling\dockling.exe. It tells on the
// standard output it was given how it was started, proves its standard error
// reaches the host too, and stays up until it is ended:
//   widget-recorder: pid PID args N HEX...    (each argument's UTF-8 in hex)
//   widget-recorder: pid PID stderr

#include <windows.h>

#include <cstdio>
#include <string>

#include "wisp/wide.hpp"

namespace {

std::string hex(const std::string& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char byte : bytes) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 15]);
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::string pid = std::to_string(GetCurrentProcessId());
  std::string line = "widget-recorder: pid " + pid + " args " + std::to_string(argc - 1);
  for (int i = 1; i < argc; ++i) {
    line += ' ';
    line += hex(wisp::narrow(argv[i]));
  }
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "widget-recorder: pid %s stderr\n", pid.c_str());
  std::fflush(stderr);
  // Ended only from outside: by the launcher, or by the test's job.
  for (;;) Sleep(INFINITE);
}
