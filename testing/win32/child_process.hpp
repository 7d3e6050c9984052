#pragma once
// A Windows program started by a test: its standard output and error go to
// files of its own, and it (with all it starts) ends when the test lets go of
// it or dies.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace testing_win32 {

// A fresh file name in the temporary folder, not yet created.
std::filesystem::path temp_file(const std::string& stem);

struct ChildOptions {
  // Added to (or replacing in) the test's own environment.
  std::map<std::wstring, std::wstring> environment;
};

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, ChildOptions options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  // The exit code once the program, and every process it started, has ended
  // within `deadline`: from then on nothing writes to its output files.
  std::optional<DWORD> wait_for_exit(DWORD deadline_ms = 15000) const;
  bool running() const;
  std::string output() const;
  std::string errors() const;
  // Waits until the standard output holds `text`; false at the deadline.
  bool wait_for_output(const std::string& text, DWORD deadline_ms = 15000) const;

 private:
  // Processes alive in the job: the program and what it started.
  DWORD processes_in_job() const;

  PROCESS_INFORMATION info_{};
  HANDLE job_ = nullptr;
  std::filesystem::path output_path_;
  std::filesystem::path errors_path_;
};

// The whole file, read while another process may still write it; empty when absent.
std::string read_shared(const std::filesystem::path& path);

}  // namespace testing_win32
