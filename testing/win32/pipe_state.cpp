/*
 * Reads a pipe end's local information through the native query and maps its state number to
 * PipeState. A failed query or an unfamiliar number gives unknown.
 */
#include "win32/pipe_state.hpp"

#include <winternl.h>

namespace testing_win32 {

PipeState pipe_state(HANDLE pipe) {
  IO_STATUS_BLOCK status{};
  FILE_PIPE_LOCAL_INFORMATION info{};
  if (NtQueryInformationFile(pipe, &status, &info, sizeof info, FilePipeLocalInformation) != 0)
    return PipeState::unknown;
  // The system's numbering: FILE_PIPE_DISCONNECTED_STATE is 1, and so on.
  switch (info.NamedPipeState) {
    case 1: return PipeState::disconnected;
    case 2: return PipeState::listening;
    case 3: return PipeState::connected;
    case 4: return PipeState::closing;
    default: return PipeState::unknown;
  }
}

}  // namespace testing_win32
