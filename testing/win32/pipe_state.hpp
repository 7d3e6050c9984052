#pragma once
// The state of a named pipe's end, as the system tells it without reading
// or writing the pipe.

#include <windows.h>

namespace testing_win32 {

enum class PipeState { unknown, disconnected, listening, connected, closing };

PipeState pipe_state(HANDLE pipe);

}  // namespace testing_win32
