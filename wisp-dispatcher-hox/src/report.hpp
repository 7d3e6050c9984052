#pragma once

#include <string>

namespace wispdispatcherhox {

// One failure line on standard error, with the plug-in's name in front.
void report(const std::string& what);

}  // namespace wispdispatcherhox
