#include "wisp/std_stream.hpp"

#include <windows.h>

#include <mutex>
#include <string>

#include "wisp/wide.hpp"

namespace wisp {

namespace {

// What a standard handle was found to be, so that the system is asked once
// per handle and not for every line: the question is a call into the kernel
// (under Wine a round trip to its server) that costs more than the write.
struct Probed {
  HANDLE handle = nullptr;
  bool console = false;
};

void write_to(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  // A pipe may take a large write in pieces; lines of other threads must
  // not come between them.
  static std::mutex one_at_a_time;
  static Probed output, errors;
  std::lock_guard lock(one_at_a_time);
  Probed& probed = which == STD_OUTPUT_HANDLE ? output : errors;
  if (probed.handle != handle) {
    DWORD mode = 0;
    probed = {handle, GetConsoleMode(handle, &mode) != 0};
  }
  DWORD written = 0;
  if (probed.console) {
    // A console takes UTF-16; bytes would go through its code page.
    std::wstring wide = widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace

void write_stdout(std::string_view text) { write_to(STD_OUTPUT_HANDLE, text); }
void write_stderr(std::string_view text) { write_to(STD_ERROR_HANDLE, text); }

}  // namespace wisp
