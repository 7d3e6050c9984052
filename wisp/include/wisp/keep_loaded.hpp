#pragma once

#include "wisp/error.hpp"

namespace wisp {

// Pins the library that this code is linked into, so that it stays loaded
// until the process ends: a host that unloads it (a plug-in host after
// destroy, node when the worker that loaded an addon ends) would otherwise
// pull the code from under the threads of its run time, which never end.
Result<void> keep_loaded();

}  // namespace wisp
