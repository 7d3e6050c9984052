#pragma once
// Diagnostic lines on standard output, each flushed at once so that they
// arrive whole and in order wherever the output goes.

#include <string_view>

namespace dockling {

void say(std::string_view line);

}  // namespace dockling
