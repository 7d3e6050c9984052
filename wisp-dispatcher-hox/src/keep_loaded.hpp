#pragma once

namespace wispdispatcherhox {

// Pins this library in the process, so that a host that unloads it (after
// destroy, say) leaves it in place: the run time's threads run its code
// until the process ends. A failure is one line on standard error.
void keep_loaded();

}  // namespace wispdispatcherhox
