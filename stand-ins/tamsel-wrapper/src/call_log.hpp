#pragma once
// The call log that tests read (see tamsel_stand_in.hpp).

#include <string>
#include <string_view>

#include <windows.h>

namespace tamsel_stand_in {

// Appends one line, whole, to the log file (if there is one).
void log_call(std::string_view line);

// A text for a log line: line feeds written as \n.
std::string loggable(std::string_view text);
std::string handle_text(const void* handle);

}  // namespace tamsel_stand_in
