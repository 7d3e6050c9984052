/*
 * Starts a child process with one quoted argument. spawn first builds an InheritedStdHandles and
 * puts its three duplicates into STARTUPINFOW. It then calls CreateProcessW with inheritance on,
 * and the duplicates close when spawn returns, once the child holds its own. On success the caller
 * owns both returned handles and releases them through close_handles.
 */
#include "spawn.hpp"

#include <array>

#include "command_line.hpp"
#include "wisp/os_error.hpp"

namespace hoxprocessservice {

namespace {

// Inheritable copies of the host's standard handles, closed again once the
// child has its own: the host's handles need not be inheritable themselves.
class InheritedStdHandles {
 public:
  InheritedStdHandles() {
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (std::size_t i = 0; i < handles_.size(); ++i) {
      HANDLE own = GetStdHandle(which[i]);
      // A missing or invalid standard handle leaves its slot null, so that stream is not passed
      // on.
      if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
      HANDLE self = GetCurrentProcess();
      if (!DuplicateHandle(self, own, self, &handles_[i], 0, TRUE, DUPLICATE_SAME_ACCESS))
        handles_[i] = nullptr;
    }
  }
  ~InheritedStdHandles() {
    for (HANDLE handle : handles_)
      if (handle) CloseHandle(handle);
  }
  InheritedStdHandles(const InheritedStdHandles&) = delete;
  InheritedStdHandles& operator=(const InheritedStdHandles&) = delete;

  HANDLE input() const { return handles_[0]; }
  HANDLE output() const { return handles_[1]; }
  HANDLE error() const { return handles_[2]; }

 private:
  std::array<HANDLE, 3> handles_{};
};

}  // namespace

void close_handles(const ChildProcess& child) {
  CloseHandle(child.thread);
  CloseHandle(child.process);
}

wisp::Result<ChildProcess> spawn(const std::wstring& program, const std::wstring& argument) {
  InheritedStdHandles std_handles;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = std_handles.input();
  startup.hStdOutput = std_handles.output();
  startup.hStdError = std_handles.error();
  std::wstring line = command_line(program, argument);
  PROCESS_INFORMATION info{};
  // The program path is passed on its own as well as inside the line, and the line goes in as a
  // writable buffer through data().
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &info))
    return wisp::last_os_error();
  return ChildProcess{info.hProcess, info.hThread};
}

}  // namespace hoxprocessservice
