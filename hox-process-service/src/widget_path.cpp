/*
 * Locates the widget from the host's own path. main_executable_path asks the system for the
 * executable's full name, and widget_path_beside replaces the file name with a fixed relative
 * path.
 */
#include "widget_path.hpp"

#include <windows.h>

#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace hoxprocessservice {

wisp::Result<std::wstring> widget_path_beside(const std::wstring& executable) {
  auto last = executable.find_last_of(L"\\/");
  if (last == std::wstring::npos)
    return wisp::Error("the host application's path has no folder: " + wisp::narrow(executable));
  return executable.substr(0, last) + L"\\resources\\libs\\dockling\\dockling.exe";
}

wisp::Result<std::wstring> main_executable_path() {
  // Long paths need more than MAX_PATH; grow until the path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return wisp::last_os_error().context("cannot find the host application's path");
    // A length equal to the buffer size means the name was cut short. From 260 the buffer doubles
    // to 520, 1040 and on, and once it reaches 33280 a still-cut name is an error.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 32768) return wisp::Error("the host application's path is too long");
    path.resize(path.size() * 2);
  }
}

}  // namespace hoxprocessservice
