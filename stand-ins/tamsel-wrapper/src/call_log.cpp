/*
 * Writes log lines to the file named by TAMSEL_STAND_IN_LOG, appending, and formats texts for
 * those lines; with the variable unset, logging does nothing.
 */
#include "call_log.hpp"

#include <cstdint>
#include <mutex>

#include "wisp/wide.hpp"

namespace tamsel_stand_in {
namespace {

HANDLE open_log() {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TAMSEL_STAND_IN_LOG", path, MAX_PATH) == 0) return INVALID_HANDLE_VALUE;
  return CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void log_call(std::string_view line) {
  static std::mutex mutex;
  // Opened once, on the first call, and kept open for the life of the process.
  static HANDLE file = open_log();
  if (file == INVALID_HANDLE_VALUE) return;
  // The line feed is added before writing so each line goes out in a single WriteFile.
  std::string whole(line);
  whole += '\n';
  std::lock_guard lock(mutex);
  DWORD written = 0;
  WriteFile(file, whole.data(), static_cast<DWORD>(whole.size()), &written, nullptr);
}

std::string loggable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string handle_text(const void* handle) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace tamsel_stand_in
