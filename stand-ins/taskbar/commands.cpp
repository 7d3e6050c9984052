#include "commands.hpp"

#include <sstream>
#include <string>

#include "wisp/wide.hpp"

namespace taskbar {

bool apply_command(Shape& shape, std::string_view command) {
  std::istringstream in{std::string(command)};
  std::string verb;
  in >> verb;
  if (verb == "height") return static_cast<bool>(in >> shape.height);
  if (verb == "buttons") return static_cast<bool>(in >> shape.buttons);
  if (verb == "no-band") {
    shape.band = false;
    return true;
  }
  if (verb == "child") {
    std::string class_name;
    ExtraChild extra;
    if (!(in >> class_name >> extra.left >> extra.width)) return false;
    extra.class_name = wisp::widen(class_name);
    shape.extra_children.push_back(std::move(extra));
    return true;
  }
  return false;
}

}  // namespace taskbar
