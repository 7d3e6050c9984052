#pragma once
// Windows error codes as errors: the system's own message and "(os error N)".

#include "wisp/error.hpp"

namespace wisp {

// The system's message for `code`, e.g. "File not found. (os error 2)".
Error os_error(unsigned long code);
// os_error(GetLastError()).
Error last_os_error();

}  // namespace wisp
