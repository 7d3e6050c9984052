/*
 * Writes one prefixed, newline-ended failure line to standard error.
 */
#include "report.hpp"

#include "wisp/std_stream.hpp"

namespace wispdispatcherhox {

void report(const std::string& what) { wisp::write_stderr("wispdispatcherhox: " + what + "\n"); }

}  // namespace wispdispatcherhox
