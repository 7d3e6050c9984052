#pragma once
// The stand-in's native modules and bridge values.

#include <string>
#include <variant>

namespace tamsel_stand_in {

struct Value {
  std::variant<std::string, double> content;
};

// Calls a registered module's declared method with one string argument, on
// the calling thread, logging the call and its result; false when there is
// no such module or method.
bool call_method(const std::string& module, const std::string& method, const std::string& argument);

}  // namespace tamsel_stand_in
