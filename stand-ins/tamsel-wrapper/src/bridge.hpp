#pragma once
// The stand-in's native modules and bridge values.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tamsel_page/page.hpp"

namespace tamsel_stand_in {

struct Value {
  std::variant<std::string, double> content;
};

struct ModuleMethods {
  std::string name;
  std::vector<std::string> methods;
};

// Calls a registered module's declared method with string arguments, on the
// calling thread, logging the call and its result; nothing when there is no
// such module or method.
std::optional<tamsel_page::NativeResult> call_method(const std::string& module, const std::string& method,
                                                     const std::vector<std::string>& arguments);

// The modules registered to the UI's environment, with their methods.
std::vector<ModuleMethods> registered_modules();

}  // namespace tamsel_stand_in
