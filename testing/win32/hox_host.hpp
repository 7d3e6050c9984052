#pragma once
// Drives the stand-in host application (stand-ins/hox-host) from a test: runs
// hoxhost.exe as a child with pipes on its standard handles, sends it commands
// and waits for their replies, and keeps every other line it (or a program it
// starts) writes for the test to check. The host and every process started
// under it end when the driver goes.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "wisp/error.hpp"
#include "win32/wait.hpp"

namespace testing_win32 {

// A path of the build machine ("/work/...") as Wine sees it ("Z:\work\...");
// a Windows path comes back unchanged.
std::wstring windows_path(std::string_view path);

// The hosts built in this tree (Windows paths).
std::wstring hoxhost_exe();            // hoxhost.exe
std::wstring hoxhost_noexports_exe();  // the same host without the host functions

class HoxHost {
 public:
  // Starts the host at `exe` and waits for its ready line.
  static wisp::Result<std::unique_ptr<HoxHost>> start(const std::wstring& exe = hoxhost_exe(),
                                                      std::chrono::milliseconds deadline = default_deadline);
  // Stops the host and ends it and every process started under it.
  ~HoxHost();
  HoxHost(const HoxHost&) = delete;
  HoxHost& operator=(const HoxHost&) = delete;

  // Sends one command line and waits for its reply: the text after
  // "hoxhost: ok ", or an error with the text after "hoxhost: error ".
  wisp::Result<std::string> command(const std::string& line,
                                    std::chrono::milliseconds deadline = default_deadline);

  // `path` may be a build-machine path; see windows_path().
  wisp::Result<void> load(const std::string& alias, std::string_view path);
  // An empty `thread` means the host's command thread.
  wisp::Result<void> init(const std::string& alias, const std::string& thread = {});
  wisp::Result<void> destroy(const std::string& alias, const std::string& thread = {});
  // FreeLibrary on the host's command thread, as a host may after destroy.
  wisp::Result<void> unload(const std::string& alias);
  wisp::Result<void> set(const std::string& key, const std::string& value);
  wisp::Result<void> set_bytes(const std::string& key, std::string_view bytes);
  wisp::Result<std::optional<std::string>> get(const std::string& key);
  wisp::Result<std::map<std::string, std::string>> map();

  // Stops the host and waits for its exit code and for the end of its
  // standard output and error, which come only when every process that
  // shares them (the host's own children too) has ended. From then on
  // output() and errors() hold all there is.
  wisp::Result<DWORD> stop(std::chrono::milliseconds deadline = default_deadline);

  // Lines on standard output other than the host's replies, in order of
  // arrival, without their line ends.
  std::vector<std::string> output() const;
  // Lines on standard error.
  std::vector<std::string> errors() const;
  // The first output line from the `from`th on for which `match` holds.
  std::optional<std::string> wait_for_output(const std::function<bool(const std::string&)>& match,
                                             std::chrono::milliseconds deadline = default_deadline,
                                             std::size_t from = 0);
  std::optional<std::string> wait_for_error(const std::function<bool(const std::string&)>& match,
                                            std::chrono::milliseconds deadline = default_deadline);

  HANDLE process() const { return process_; }
  DWORD pid() const { return pid_; }

 private:
  struct Reply {
    bool ok;
    std::string text;
    std::vector<std::string> entries;
  };
  // What the reader threads fill and the test thread reads.
  struct Lines {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> output;
    std::vector<std::string> errors;
    std::vector<std::string> entries;
    std::deque<Reply> replies;
    // Set by each reader thread when its pipe has reached its end.
    bool output_ended = false;
    bool errors_ended = false;
  };

  HoxHost() = default;
  wisp::Result<Reply> exchange(const std::string& line, std::chrono::milliseconds deadline);
  std::optional<std::string> wait_for_line(const std::vector<std::string>& lines,
                                           const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds deadline, std::size_t from);
  void read_output(HANDLE pipe);
  void read_errors(HANDLE pipe);
  void reached_end(bool Lines::*stream);

  Lines lines_;
  HANDLE job_ = nullptr;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HANDLE input_ = nullptr;
  std::thread output_reader_;
  std::thread error_reader_;
};

}  // namespace testing_win32
