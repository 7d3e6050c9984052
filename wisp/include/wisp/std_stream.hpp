#pragma once
// Whole lines on the process's standard output and error, as the system's
// diagnostics and failure reports. Each line goes out in one write, straight
// to the standard handle (whoever set it: a plug-in shares its host's), so
// lines from different threads never interleave.

#include <string_view>

namespace wisp {

// `text` as it is (UTF-8, with its own line end if any); nothing happens when
// the process has no such handle.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

}  // namespace wisp
