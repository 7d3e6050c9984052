/*
 * Helpers for the launcher tests. wait_for_widget polls the host's output, turns each
 * "widget-recorder: pid" line into a Widget with hex-decoded arguments, and returns the nth one.
 * Process keeps a synchronize-and-query handle for running and exit checks. HostFolder copies the
 * host executable into a fresh temp folder and removes that folder again in its destructor.
 */
#include "launcher_fixture.hpp"

#include <atomic>

#include "win32/wait.hpp"

namespace launcher_test {

namespace {

constexpr std::string_view recorder_prefix = "widget-recorder: pid ";

// Each pair of hex digits gives one byte, so "4142" becomes "AB". Hex lets arguments holding
// blanks travel through a line split on spaces.
std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// "widget-recorder: pid PID args N HEX..."
std::optional<Widget> parse_report(const std::string& line) {
  if (!line.starts_with(recorder_prefix) || line.find(" args ") == std::string::npos) return std::nullopt;
  std::vector<std::string> words;
  std::size_t start = recorder_prefix.size();
  // With <=, a trailing blank yields a final empty word, so an empty last argument still counts.
  while (start <= line.size()) {
    auto end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  // words: PID, "args", N, then N hex texts (an empty argument is "").
  Widget widget{static_cast<DWORD>(std::stoul(words[0])), {}};
  for (std::size_t i = 3; i < words.size(); ++i) widget.args.push_back(from_hex(words[i]));
  return widget;
}

}  // namespace

std::optional<Widget> wait_for_widget(testing_win32::HoxHost& host, std::size_t n) {
  std::vector<Widget> widgets;
  // Each poll reparses the whole output. Clearing first keeps earlier passes from adding duplicate
  // widgets.
  testing_win32::wait_until([&] {
    widgets.clear();
    for (const auto& line : host.output())
      if (auto widget = parse_report(line)) widgets.push_back(*widget);
    return widgets.size() > n;
  });
  // widgets holds the last pass's list; fewer than n+1 reports means no widget.
  if (widgets.size() <= n) return std::nullopt;
  return widgets[n];
}

Process::Process(DWORD pid)
    : handle_(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {}

Process::~Process() {
  if (handle_) CloseHandle(handle_);
}

bool Process::running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::wait_exit(std::chrono::milliseconds deadline) const {
  if (!handle_ || WaitForSingleObject(handle_, static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  return code;
}

HostFolder::HostFolder() {
  // The process id and a counter shared by all instances keep the folders of parallel test
  // processes and of successive fixtures apart.
  static std::atomic<int> count{0};
  folder_ = std::filesystem::temp_directory_path() /
            (L"launcher test " + std::to_wstring(GetCurrentProcessId()) + L" " + std::to_wstring(++count));
  std::filesystem::create_directories(folder_);
  std::filesystem::copy_file(testing_win32::hoxhost_exe(), folder_ / L"hoxhost.exe");
}

HostFolder::~HostFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::wstring HostFolder::exe() const { return (folder_ / L"hoxhost.exe").wstring(); }

std::filesystem::path HostFolder::widget() const {
  return folder_ / L"resources" / L"libs" / L"dockling" / L"dockling.exe";
}

void HostFolder::add_widget_folder() const { std::filesystem::create_directories(widget().parent_path()); }

void HostFolder::add_widget() const {
  add_widget_folder();
  std::filesystem::copy_file(testing_win32::windows_path(WIDGET_RECORDER_EXE), widget());
}

}  // namespace launcher_test
