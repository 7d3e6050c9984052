/*
 * Copies an element object from the Duktape stack into an Element. It reads id and tag as strings,
 * classes as a string array, style, attributes and dataset as string maps, and children
 * recursively. Each helper pushes the named property, reads it and pops what it pushed, so the
 * stack ends as it began.
 */
#include "tree_reader.hpp"

namespace tamsel_page {
namespace {

std::string string_member(duk_context* ctx, duk_idx_t object, const char* name) {
  duk_get_prop_string(ctx, object, name);
  // A missing or null member reads as empty; any other value is coerced to a string.
  std::string value = duk_is_null_or_undefined(ctx, -1) ? "" : duk_safe_to_string(ctx, -1);
  duk_pop(ctx);
  return value;
}

std::map<std::string, std::string> string_map(duk_context* ctx, duk_idx_t object, const char* name) {
  std::map<std::string, std::string> values;
  duk_get_prop_string(ctx, object, name);
  if (duk_is_object(ctx, -1)) {
    duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(ctx, -1, 1)) {
      std::string key = duk_safe_to_string(ctx, -2);
      values[key] = duk_safe_to_string(ctx, -1);
      duk_pop_2(ctx);
    }
    duk_pop(ctx);
  }
  duk_pop(ctx);
  return values;
}

// Calls `each` with every element of the array member, pushed on the stack.
template <class Each>
void for_each_item(duk_context* ctx, duk_idx_t object, const char* name, Each each) {
  duk_get_prop_string(ctx, object, name);
  if (duk_is_array(ctx, -1)) {
    duk_size_t length = duk_get_length(ctx, -1);
    for (duk_size_t i = 0; i < length; ++i) {
      duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
      each(duk_get_top_index(ctx));
      duk_pop(ctx);
    }
  }
  duk_pop(ctx);
}

}  // namespace

Element read_element(duk_context* ctx, duk_idx_t index) {
  // The helpers push values above the element, so a negative index would point somewhere else
  // after the first push; the absolute index stays valid.
  index = duk_normalize_index(ctx, index);
  Element e;
  e.id = string_member(ctx, index, "id");
  e.tag = string_member(ctx, index, "tag");
  for_each_item(ctx, index, "classes", [&](duk_idx_t item) { e.classes.push_back(duk_safe_to_string(ctx, item)); });
  e.style = string_map(ctx, index, "style");
  e.attributes = string_map(ctx, index, "attributes");
  e.dataset = string_map(ctx, index, "dataset");
  for_each_item(ctx, index, "children", [&](duk_idx_t item) { e.children.push_back(read_element(ctx, item)); });
  return e;
}

}  // namespace tamsel_page
