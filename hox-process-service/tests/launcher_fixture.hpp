#pragma once
// What the launcher's tests share: the widget stand-in's report, the
// processes it names, and hosts in folders of their own.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "win32/hox_host.hpp"

namespace launcher_test {

// A hub address of the form the hub publishes.
inline const std::string hub_address = "\\\\.\\pipe\\wisp-AbCdEfGhIjKlMnOpQrStUvWxYz012345";

// One start of the widget stand-in, as it reported it.
struct Widget {
  DWORD pid;
  std::vector<std::string> args;
};

// The `n`th (from 0) widget started under `host`, once it has reported.
std::optional<Widget> wait_for_widget(testing_win32::HoxHost& host, std::size_t n);

// A process the test watches by its id.
class Process {
 public:
  explicit Process(DWORD pid);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool running() const;
  // The exit code once the process has ended within the deadline.
  std::optional<DWORD> wait_exit(std::chrono::milliseconds deadline = testing_win32::default_deadline) const;

 private:
  HANDLE handle_;
};

// A copy of hoxhost.exe in a new folder whose name holds blanks; the widget
// stand-in goes to its resources\libs\dockling only on add_widget().
class HostFolder {
 public:
  HostFolder();
  ~HostFolder();
  HostFolder(const HostFolder&) = delete;
  HostFolder& operator=(const HostFolder&) = delete;

  std::wstring exe() const;
  std::filesystem::path widget() const;
  void add_widget_folder() const;
  void add_widget() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace launcher_test
