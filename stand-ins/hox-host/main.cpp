// hoxhost: a stand-in for the host application's plug-in side, for tests and
// the demo. It exports the two host functions over a process-wide string map,
// loads plug-in libraries and calls their entry points on the threads it is
// told to use.
//
// Commands arrive on standard input, one per line. Every command is answered
// by exactly one final line on standard output that starts with "hoxhost: ok"
// or "hoxhost: error"; `map` first prints one "hoxhost: entry" line per entry.
// Everything else on standard output (and standard error) comes from the
// plug-ins or the programs they start.
//
//   load ALIAS PATH         LoadLibraryW(PATH); later commands name it ALIAS
//   init ALIAS [THREAD]     call ALIAS's hox_library_init
//   destroy ALIAS [THREAD]  call ALIAS's hox_library_destroy
//                           THREAD names a worker thread, made on first use
//                           and kept until the host ends; without it the call
//                           runs on the thread that reads the commands.
//                           The reply comes when the call has returned.
//   unload ALIAS            FreeLibrary the plug-in; later commands no longer
//                           know ALIAS
//   set KEY VALUE           store VALUE (the rest of the line, blanks and all)
//   set-hex KEY HEX         store the bytes given as hex digits (any bytes)
//   get KEY                 "hoxhost: ok value VALUE" or "hoxhost: ok absent"
//   map                     "hoxhost: entry KEY=VALUE" per entry, by key order,
//                           then "hoxhost: ok map N"
//   stop                    "hoxhost: ok stop", then the process exits with 0;
//                           the end of standard input does the same
//
// On start it prints "hoxhost: ok ready PID". Built without HOXHOST_EXPORTS
// (hoxhost-noexports.exe) it offers no host functions at all, so a plug-in's
// lookup of them fails.

#include <windows.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "wisp/os_error.hpp"
#include "wisp/wide.hpp"

namespace {

// The host's string map. Values handed out stay valid until the process ends:
// a replaced value is retired, never freed.
struct StringMap {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<std::string>> entries;
  std::deque<std::unique_ptr<std::string>> retired;
};

StringMap& string_map() {
  static StringMap map;
  return map;
}

void map_set(std::string key, std::string value) {
  auto& map = string_map();
  std::lock_guard lock(map.mutex);
  auto& slot = map.entries[std::move(key)];
  if (slot) map.retired.push_back(std::move(slot));
  slot = std::make_unique<std::string>(std::move(value));
}

const char* map_get(const std::string& key) {
  auto& map = string_map();
  std::lock_guard lock(map.mutex);
  auto found = map.entries.find(key);
  return found == map.entries.end() ? nullptr : found->second->c_str();
}

}  // namespace

#ifdef HOXHOST_EXPORTS
extern "C" __declspec(dllexport) void hox_set_global_map_string(const char* key, const char* value) {
  if (key && value) map_set(key, value);
}

extern "C" __declspec(dllexport) const char* hox_get_global_map_string(const char* key) {
  return key ? map_get(key) : nullptr;
}
#endif

namespace {

// Replies and plug-in lines share standard output; each reply goes out whole.
void reply(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::string text = "hoxhost: " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// A thread that runs one call at a time for the command reader, which waits
// for each call to return.
class Worker {
 public:
  Worker() : thread_([this] { loop(); }) { thread_.detach(); }

  void run(std::function<void()> call) {
    std::unique_lock lock(mutex_);
    call_ = std::move(call);
    done_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return call_ != nullptr; });
      auto call = std::exchange(call_, nullptr);
      lock.unlock();
      call();
      lock.lock();
      done_ = true;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> call_;
  bool done_ = true;
  std::thread thread_;
};

struct Host {
  std::map<std::string, HMODULE> plugins;
  std::map<std::string, std::unique_ptr<Worker>> workers;
};

// Splits off the first blank-separated word of `rest`.
std::string next_word(std::string& rest) {
  auto start = rest.find_first_not_of(' ');
  if (start == std::string::npos) return rest.clear(), std::string{};
  auto end = rest.find(' ', start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? std::string{} : rest.substr(end + 1);
  return word;
}

std::optional<std::string> from_hex(const std::string& hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    try {
      std::size_t used = 0;
      int byte = std::stoi(hex.substr(i, 2), &used, 16);
      if (used != 2) return std::nullopt;
      bytes.push_back(static_cast<char>(byte));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return bytes;
}

std::string call_entry(Host& host, const std::string& verb, std::string rest) {
  std::string alias = next_word(rest);
  std::string thread = next_word(rest);
  auto plugin = host.plugins.find(alias);
  if (plugin == host.plugins.end()) return "error no plug-in " + alias;
  std::string name = "hox_library_" + verb;
  auto entry = reinterpret_cast<void (*)()>(
      reinterpret_cast<void*>(GetProcAddress(plugin->second, name.c_str())));
  if (!entry) return "error " + alias + " has no " + name;
  if (thread.empty()) {
    entry();
    return "ok " + verb + " " + alias;
  }
  auto& worker = host.workers[thread];
  if (!worker) worker = std::make_unique<Worker>();
  worker->run(entry);
  return "ok " + verb + " " + alias + " on " + thread;
}

// Runs one command line; returns its final reply without the prefix.
std::string run_command(Host& host, std::string line) {
  std::string verb = next_word(line);
  if (verb == "load") {
    std::string alias = next_word(line);
    if (alias.empty() || line.empty()) return "error usage: load ALIAS PATH";
    HMODULE module = LoadLibraryW(wisp::widen(line).c_str());
    if (!module) return "error cannot load " + line + ": " + wisp::last_os_error().text();
    host.plugins[alias] = module;
    return "ok load " + alias;
  }
  if (verb == "init" || verb == "destroy") return call_entry(host, verb, line);
  if (verb == "unload") {
    std::string alias = next_word(line);
    auto plugin = host.plugins.find(alias);
    if (plugin == host.plugins.end()) return "error no plug-in " + alias;
    if (!FreeLibrary(plugin->second)) return "error cannot unload " + alias + ": " + wisp::last_os_error().text();
    host.plugins.erase(plugin);
    return "ok unload " + alias;
  }
  if (verb == "set") {
    std::string key = next_word(line);
    if (key.empty()) return "error usage: set KEY VALUE";
    map_set(key, line);
    return "ok set " + key;
  }
  if (verb == "set-hex") {
    std::string key = next_word(line);
    auto bytes = from_hex(next_word(line));
    if (key.empty() || !bytes) return "error usage: set-hex KEY HEX";
    map_set(key, *bytes);
    return "ok set " + key;
  }
  if (verb == "get") {
    const char* value = map_get(next_word(line));
    return value ? std::string("ok value ") + value : "ok absent";
  }
  if (verb == "map") {
    auto& map = string_map();
    std::lock_guard lock(map.mutex);
    for (const auto& [key, value] : map.entries) reply("entry " + key + "=" + *value);
    return "ok map " + std::to_string(map.entries.size());
  }
  return "error unknown command: " + verb;
}

}  // namespace

int main() {
  // Plug-ins write through the same C runtime stream; unbuffered, their lines
  // reach a pipe as soon as they are written.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  reply("ok ready " + std::to_string(GetCurrentProcessId()));
  Host host;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (line == "stop") break;
    reply(run_command(host, line));
  }
  reply("ok stop");
  // Plug-ins keep threads of their own; the process ends with them.
  ExitProcess(0);
}
