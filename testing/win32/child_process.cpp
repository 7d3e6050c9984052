/*
 * Starts a program suspended, with standard output and error going to fresh temporary files, puts
 * it into the job from kill_on_close_job, and then resumes it. The output is read back by
 * reopening those files with full sharing while the child may still be writing them. wait_for_exit
 * counts the program as finished only when the job holds no live process, so descendants that
 * inherited the files have stopped too. The destructor terminates a program still running, closes
 * the handles and deletes both files.
 */
#include "win32/child_process.hpp"
#include "win32/job.hpp"

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "win32/hox_host.hpp"
#include "win32/wait.hpp"
#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace testing_win32 {
namespace {

std::wstring quoted(const std::wstring& argument) {
  // An empty argument is still quoted, as "", so it is not lost from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring environment_block(const std::map<std::wstring, std::wstring>& changes) {
  std::map<std::wstring, std::wstring> all;
  wchar_t* current = GetEnvironmentStringsW();
  // The block is a run of NUL-terminated name=value strings, ended by an empty one.
  for (const wchar_t* entry = current; *entry; entry += wcslen(entry) + 1) {
    std::wstring text(entry);
    // The search starts at 1 because some entries, such as =C:=C:\, begin with '='; that '=' stays
    // part of the name.
    auto equals = text.find(L'=', 1);
    if (equals != std::wstring::npos) all[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(current);
  // Names match by exact case, so a change to PATH leaves an existing Path entry in place beside
  // it.
  for (const auto& [name, value] : changes) all[name] = value;
  std::wstring block;
  // The map yields names sorted by code unit; each entry ends in NUL, and the extra NUL ends the
  // block.
  for (const auto& [name, value] : all) block += name + L"=" + value + L'\0';
  return block + L'\0';
}

HANDLE inheritable_file(const std::filesystem::path& path) {
  // bInheritHandle lets the child receive the handle as a standard stream; full sharing lets
  // read_shared and remove open the file meanwhile.
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &security,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::filesystem::path temp_file(const std::string& stem) {
  // The process id and a per-process counter keep names apart: stem stdout in process 412 gives
  // stdout-412-1.txt, then stdout-412-2.txt.
  static std::atomic<int> counter{0};
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::filesystem::path(folder) / (wisp::widen(stem) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                          std::to_wstring(++counter) + L".txt");
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           ChildOptions options)
    : output_path_(temp_file("stdout")), errors_path_(temp_file("stderr")) {
  // windows_path maps a leading / to Z: and turns slashes into backslashes before quoting.
  std::wstring command_line = quoted(windows_path(program));
  for (const std::string& argument : arguments) command_line += L" " + quoted(wisp::widen(argument));
  HANDLE output = inheritable_file(output_path_);
  HANDLE errors = inheritable_file(errors_path_);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  std::wstring environment = environment_block(options.environment);
  // Inheritance passes the two file handles to the child; CREATE_SUSPENDED stops it from running
  // or starting anything before it is in the job.
  BOOL started = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(), nullptr, &startup,
                                &info_);
  // Saved before CloseHandle, which may overwrite the last error.
  DWORD error = GetLastError();
  // The parent's copies close at once; the child and whatever inherits from it keep the files
  // open.
  CloseHandle(output);
  CloseHandle(errors);
  if (!started) throw std::runtime_error("cannot start " + program + ": " + wisp::os_error(error).text());
  // The program and whatever it starts end with the test, even one that dies.
  job_ = kill_on_close_job();
  // A constructor that throws never runs the destructor, so the suspended process is terminated
  // here.
  if (!job_ || !AssignProcessToJobObject(job_, info_.hProcess)) {
    error = GetLastError();
    TerminateProcess(info_.hProcess, 1);
    throw std::runtime_error("cannot put " + program + " into a job: " + wisp::os_error(error).text());
  }
  // Only from this point may the program run.
  ResumeThread(info_.hThread);
}

ChildProcess::~ChildProcess() {
  if (running()) {
    TerminateProcess(info_.hProcess, 1);
    // Allows up to 15 s for the termination to complete before the handles close.
    WaitForSingleObject(info_.hProcess, 15000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  CloseHandle(job_);
  std::error_code ignored;
  std::filesystem::remove(output_path_, ignored);
  std::filesystem::remove(errors_path_, ignored);
}

std::optional<DWORD> ChildProcess::wait_for_exit(DWORD deadline_ms) const {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
  // One deadline covers both waits: with 15000 ms and a program that ends after 4000 ms, the job
  // gets about 11000 ms.
  if (WaitForSingleObject(info_.hProcess, deadline_ms) != WAIT_OBJECT_0) return std::nullopt;
  // What it started inherited its output files; they are whole once the job is empty.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  // A failed job query gives MAXDWORD, which keeps this waiting until the deadline.
  if (!wait_until([this] { return processes_in_job() == 0; }, left)) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

DWORD ChildProcess::processes_in_job() const {
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
  if (!QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr))
    return MAXDWORD;
  return accounting.ActiveProcesses;
}

// A zero-timeout wait returns WAIT_TIMEOUT while the process handle is unsignalled, that is, still
// running.
bool ChildProcess::running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

std::string ChildProcess::output() const { return read_shared(output_path_); }
std::string ChildProcess::errors() const { return read_shared(errors_path_); }

bool ChildProcess::wait_for_output(const std::string& text, DWORD deadline_ms) const {
  // Each check rereads the whole output file.
  return wait_until([&] { return output().find(text) != std::string::npos; },
                    std::chrono::milliseconds(deadline_ms));
}

std::string read_shared(const std::filesystem::path& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file reads as empty, the same as one that nothing has written yet.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

}  // namespace testing_win32
