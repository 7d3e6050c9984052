/*
 * Turns a Windows error code into an Error whose text is the system message, trimmed of trailing
 * line breaks and spaces, followed by the code.
 */
#include "wisp/os_error.hpp"

#include <windows.h>

#include "wisp/wide.hpp"

namespace wisp {

Error os_error(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // If FormatMessageW fails, buffer stays null and length 0, so the view is empty and the text
  // becomes "Unknown error".
  std::wstring_view message(buffer ? buffer : L"", length);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
    message.remove_suffix(1);
  std::string text = message.empty() ? "Unknown error" : narrow(message);
  if (buffer) LocalFree(buffer);
  return Error(text + " (os error " + std::to_string(code) + ")", static_cast<long>(code));
}

Error last_os_error() { return os_error(GetLastError()); }

}  // namespace wisp
