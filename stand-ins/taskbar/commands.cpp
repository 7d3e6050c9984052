/*
 * Parses one text command, a verb and its words, into changes to a taskbar Shape, returning false
 * for anything it does not understand.
 */
#include "commands.hpp"

#include <sstream>
#include <string>

#include "wisp/wide.hpp"

namespace taskbar {
namespace {

bool read_switch(std::istream& in, bool& flag) {
  std::string word;
  in >> word;
  // Any other word, or none, rejects the command and leaves flag unchanged.
  if (word != "on" && word != "off") return false;
  flag = word == "on";
  return true;
}

}  // namespace

bool apply_command(Shape& shape, std::string_view command) {
  std::istringstream in{std::string(command)};
  std::string verb;
  in >> verb;
  if (verb == "edge") {
    std::string edge;
    in >> edge;
    if (edge != "bottom" && edge != "left") return false;
    shape.edge = edge == "left" ? Edge::left : Edge::bottom;
    return true;
  }
  if (verb == "height") return static_cast<bool>(in >> shape.height);
  if (verb == "buttons") return static_cast<bool>(in >> shape.buttons);
  // Negative counts are rejected; 0 turns failing reads off.
  if (verb == "unreadable") return static_cast<bool>(in >> shape.unreadable) && shape.unreadable >= 0;
  if (verb == "band") return read_switch(in, shape.band);
  if (verb == "task-list") return read_switch(in, shape.task_list);
  if (verb == "notify") return read_switch(in, shape.notify);
  if (verb == "reset") {
    shape = Shape{};
    return true;
  }
  if (verb == "child") {
    std::string class_name;
    ExtraChild extra;
    // E.g. "child Foo 10 30" adds a child of class Foo at 10 with width 30; words after the last
    // one read are ignored.
    if (!(in >> class_name >> extra.left >> extra.width)) return false;
    extra.class_name = wisp::widen(class_name);
    shape.extra_children.push_back(std::move(extra));
    return true;
  }
  return false;
}

}  // namespace taskbar
