/*
 * Drives a host process through lines on its standard input and output: each command is one line,
 * answered by a line starting "hoxhost: ok" or "hoxhost: error", and any "hoxhost: entry" lines
 * before that answer go into the same reply. Two reader threads sort every output and error line
 * into the shared lines_ record under its mutex and notify its condition variable, which exchange,
 * stop and the wait functions wait on. The host runs in its own job. start waits for a first reply
 * the host sends unasked. The destructor closes the host's input, waits for it, ends the job and
 * only then joins the readers.
 */
#include "win32/hox_host.hpp"
#include "win32/job.hpp"

#include <algorithm>

#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace testing_win32 {

namespace {

// The ok and error lines end an exchange; entry lines belong to the next one of these.
constexpr std::string_view reply_ok = "hoxhost: ok";
constexpr std::string_view reply_error = "hoxhost: error";
constexpr std::string_view reply_entry = "hoxhost: entry ";

// Hands every line read from `pipe` to `take`, without "\n" or "\r\n", until
// the last writer closes it. The host's output carries the hub's echo of
// every line, a 64 MiB one in the soak test; read in small pieces it took
// long enough under load that the hub, whose echo waits for this reader,
// held up routing past the test's deadlines.
void read_lines(HANDLE pipe, const std::function<void(std::string)>& take) {
  std::string pending;
  std::vector<char> buffer(1 << 20);
  DWORD got = 0;
  while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    // Only the new bytes can end a line: a long line is not searched again.
    std::size_t begin = 0, end = pending.size();
    pending.append(buffer.data(), got);
    // Pending "ab\r\ncd" searched from 0 gives take("ab") and keeps "cd" for the next read.
    while ((end = pending.find('\n', end)) != std::string::npos) {
      std::string line = pending.substr(begin, end - begin);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      take(std::move(line));
      begin = ++end;
    }
    // Bytes after the last newline wait for the next read.
    pending.erase(0, begin);
  }
  // A final line without a newline is still delivered once the pipe ends.
  if (!pending.empty()) take(std::move(pending));
  // Each reader owns its end of the pipe and closes it.
  CloseHandle(pipe);
}

// Text after `prefix` and one blank, or empty.
std::string after(std::string_view line, std::string_view prefix) {
  // Clamping covers a line that is only the prefix: "hoxhost: ok" gives empty text instead of
  // cutting past its end.
  line.remove_prefix(std::min(line.size(), prefix.size() + 1));
  return std::string(line);
}

// Keeps only success or the error and drops the reply's text.
wisp::Result<void> done(wisp::Result<std::string> reply) {
  if (!reply) return std::move(reply).error();
  return {};
}

// Two lowercase digits per byte, high nibble first: bytes 0x1F 0xA0 give "1fa0".
std::string to_hex(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 15]);
  }
  return hex;
}

}  // namespace

// /tmp/x.dll becomes Z:\tmp\x.dll; a path without a leading / only has its slashes turned.
std::wstring windows_path(std::string_view path) {
  std::wstring out = wisp::widen(path);
  if (!out.empty() && out.front() == L'/') out.insert(0, L"Z:");
  std::replace(out.begin(), out.end(), L'/', L'\\');
  return out;
}

std::wstring hoxhost_exe() { return windows_path(HOXHOST_EXE); }
std::wstring hoxhost_noexports_exe() { return windows_path(HOXHOST_NOEXPORTS_EXE); }

wisp::Result<std::unique_ptr<HoxHost>> HoxHost::start(const std::wstring& exe,
                                                      std::chrono::milliseconds deadline) {
  std::unique_ptr<HoxHost> host(new HoxHost());
  // Everything the host starts joins its job, so that nothing outlives the test.
  host->job_ = kill_on_close_job();
  if (!host->job_) return wisp::last_os_error().context("cannot make a job for the host");

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !CreatePipe(&err_read, &err_write, &inherit, 0))
    return wisp::last_os_error().context("cannot make the host's pipes");
  // The three ends the test keeps stop being inheritable, so the host gets only its own ends; a
  // host holding in_write would never see its input end.
  for (HANDLE own : {in_write, out_read, err_read}) SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION info{};
  std::wstring command_line = L"\"" + exe + L"\"";
  // Suspended so that the host can start nothing before it joins the job.
  BOOL started = CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                nullptr, nullptr, &startup, &info);
  // Saved before CloseHandle can change the last error.
  auto failure = GetLastError();
  // The parent drops the host's ends whether or not it started, so the readers see end of file
  // once the host and its children are gone.
  for (HANDLE theirs : {in_read, out_write, err_write}) CloseHandle(theirs);
  if (!started) {
    for (HANDLE own : {in_write, out_read, err_read}) CloseHandle(own);
    return wisp::os_error(failure).context("cannot start " + wisp::narrow(exe));
  }
  if (!AssignProcessToJobObject(host->job_, info.hProcess)) {
    failure = GetLastError();
    TerminateProcess(info.hProcess, 1);
    // The host was never resumed, so ending it here and closing every handle leaves nothing
    // behind.
    for (HANDLE handle : {info.hThread, info.hProcess, in_write, out_read, err_read}) CloseHandle(handle);
    return wisp::os_error(failure).context("cannot put the host into its job");
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  host->process_ = info.hProcess;
  host->pid_ = info.dwProcessId;
  host->input_ = in_write;
  // Each reader thread gets a raw pointer to the host; the destructor joins both threads before
  // the object goes.
  HoxHost* self = host.get();
  host->output_reader_ = std::thread([self, out_read] { self->read_output(out_read); });
  host->error_reader_ = std::thread([self, err_read] { self->read_errors(err_read); });

  // An empty line sends nothing and only waits for the host's first reply; on failure the
  // unique_ptr's destructor cleans up the started host.
  auto ready = host->exchange({}, deadline);
  if (!ready) return std::move(ready).error().context("the host did not get ready");
  return host;
}

HoxHost::~HoxHost() {
  // Closing the input gives the host end of file; the wait gives it up to default_deadline to end
  // by itself.
  if (input_) CloseHandle(input_);
  if (process_) {
    WaitForSingleObject(process_, static_cast<DWORD>(default_deadline.count()));
    CloseHandle(process_);
  }
  // Ends whatever the host started and left running; only then do the pipes close.
  TerminateJobObject(job_, 1);
  if (output_reader_.joinable()) output_reader_.join();
  if (error_reader_.joinable()) error_reader_.join();
  CloseHandle(job_);
}

void HoxHost::read_output(HANDLE pipe) {
  read_lines(pipe, [this](std::string line) {
    std::lock_guard lock(lines_.mutex);
    // Entry lines are held until the next ok or error line, which takes all of them into its Reply
    // and leaves the list empty.
    if (line.starts_with(reply_entry)) {
      lines_.entries.push_back(line.substr(reply_entry.size()));
    } else if (line.starts_with(reply_ok) || line.starts_with(reply_error)) {
      bool ok = line.starts_with(reply_ok);
      lines_.replies.push_back(
          {ok, after(line, ok ? reply_ok : reply_error), std::exchange(lines_.entries, {})});
    } else {
      // Any other line is plain output, for output() and wait_for_output.
      lines_.output.push_back(std::move(line));
    }
    // Every line wakes all waiters, whichever condition they wait for.
    lines_.changed.notify_all();
  });
  // Runs only after read_lines has delivered the last line, so an end flag means that stream is
  // complete.
  reached_end(&Lines::output_ended);
}

void HoxHost::read_errors(HANDLE pipe) {
  read_lines(pipe, [this](std::string line) {
    std::lock_guard lock(lines_.mutex);
    lines_.errors.push_back(std::move(line));
    lines_.changed.notify_all();
  });
  reached_end(&Lines::errors_ended);
}

// The member pointer picks which end flag to set, so both readers share this function.
void HoxHost::reached_end(bool Lines::*stream) {
  std::lock_guard lock(lines_.mutex);
  lines_.*stream = true;
  lines_.changed.notify_all();
}

wisp::Result<HoxHost::Reply> HoxHost::exchange(const std::string& line, std::chrono::milliseconds deadline) {
  if (!line.empty()) {
    std::string text = line + "\n";
    DWORD written = 0;
    if (!input_ || !WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
      return wisp::last_os_error().context("cannot send to the host: " + line);
  }
  std::unique_lock lock(lines_.mutex);
  // Replies queue in arrival order, and each exchange takes the oldest one, whatever command it
  // answered.
  if (!lines_.changed.wait_for(lock, deadline, [this] { return !lines_.replies.empty(); }))
    return wisp::Error("no reply from the host in time to: " + line);
  Reply reply = std::move(lines_.replies.front());
  lines_.replies.pop_front();
  return reply;
}

wisp::Result<std::string> HoxHost::command(const std::string& line, std::chrono::milliseconds deadline) {
  auto reply = exchange(line, deadline);
  if (!reply) return std::move(reply).error();
  // An error reply becomes an error carrying the host's text, with the command as context.
  if (!reply->ok) return wisp::Error(reply->text).context("the host refused: " + line);
  return std::move(reply->text);
}

wisp::Result<void> HoxHost::load(const std::string& alias, std::string_view path) {
  // The path goes through windows_path before it is sent.
  return done(command("load " + alias + " " + wisp::narrow(windows_path(path))));
}

wisp::Result<void> HoxHost::init(const std::string& alias, const std::string& thread) {
  return done(command("init " + alias + " " + thread));
}

wisp::Result<void> HoxHost::destroy(const std::string& alias, const std::string& thread) {
  return done(command("destroy " + alias + " " + thread));
}

wisp::Result<void> HoxHost::unload(const std::string& alias) { return done(command("unload " + alias)); }

wisp::Result<void> HoxHost::set(const std::string& key, const std::string& value) {
  return done(command("set " + key + " " + value));
}

wisp::Result<void> HoxHost::set_bytes(const std::string& key, std::string_view bytes) {
  // Hex keeps any bytes, blanks, NULs and newlines included, inside one command line.
  return done(command("set-hex " + key + " " + to_hex(bytes)));
}

wisp::Result<std::optional<std::string>> HoxHost::get(const std::string& key) {
  auto reply = command("get " + key);
  if (!reply) return std::move(reply).error();
  // "value X" gives X; any other ok reply means the key has no value.
  if (reply->starts_with("value ")) return std::optional<std::string>(reply->substr(6));
  return std::optional<std::string>();
}

wisp::Result<std::map<std::string, std::string>> HoxHost::map() {
  // exchange rather than command: an error reply still has its entries parsed here instead of
  // failing.
  auto reply = exchange("map", default_deadline);
  if (!reply) return std::move(reply).error();
  std::map<std::string, std::string> entries;
  for (const auto& entry : reply->entries) {
    auto equals = entry.find('=');
    // Entry a=b=c maps a to "b=c"; an entry without '=' maps its whole text to an empty value.
    entries[entry.substr(0, equals)] = equals == std::string::npos ? "" : entry.substr(equals + 1);
  }
  return entries;
}

wisp::Result<DWORD> HoxHost::stop(std::chrono::milliseconds deadline) {
  auto reply = command("stop", deadline);
  if (!reply) return std::move(reply).error();
  // Each wait reuses the full deadline, so stop can take up to about three times deadline.
  if (WaitForSingleObject(process_, static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0)
    return wisp::Error("the host did not end in time");
  // The host's end does not end its streams: the readers may still be
  // taking the last lines, and a child may still hold the write ends.
  std::unique_lock lock(lines_.mutex);
  if (!lines_.changed.wait_for(lock, deadline, [this] { return lines_.output_ended && lines_.errors_ended; }))
    return wisp::Error("the host's standard output and error did not end in time");
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

std::vector<std::string> HoxHost::output() const {
  std::lock_guard lock(lines_.mutex);
  // A copy taken under the lock, safe to keep while the readers append.
  return lines_.output;
}

std::vector<std::string> HoxHost::errors() const {
  std::lock_guard lock(lines_.mutex);
  return lines_.errors;
}

std::optional<std::string> HoxHost::wait_for_line(const std::vector<std::string>& lines,
                                                  const std::function<bool(const std::string&)>& match,
                                                  std::chrono::milliseconds deadline, std::size_t from) {
  std::unique_lock lock(lines_.mutex);
  std::optional<std::string> found;
  // Each wake rescans from `from`, so lines that arrived before the call are found too; lines is a
  // member of lines_ and is read only under the mutex.
  lines_.changed.wait_for(lock, deadline, [&] {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (match(lines[i])) return found = lines[i], true;
    return false;
  });
  // Empty when no line matched before the deadline.
  return found;
}

std::optional<std::string> HoxHost::wait_for_output(const std::function<bool(const std::string&)>& match,
                                                    std::chrono::milliseconds deadline, std::size_t from) {
  return wait_for_line(lines_.output, match, deadline, from);
}

std::optional<std::string> HoxHost::wait_for_error(const std::function<bool(const std::string&)>& match,
                                                   std::chrono::milliseconds deadline) {
  // Errors are searched from their first line.
  return wait_for_line(lines_.errors, match, deadline, 0);
}

}  // namespace testing_win32
