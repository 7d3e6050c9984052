/*
 * Keeps a process-wide registry of native modules and the heap values passed across the C
 * interface, and lets the page call into those modules. A module is created with a dispatch
 * callback, given method names, then marked registered; only registered modules are seen by
 * call_method and registered_modules. call_method turns string arguments into a value list, calls
 * the module's dispatch on the calling thread, copies the returned value into a page result and
 * destroys it. Each value or list made through new_value or tamsel_stand_in_value_list adds one to
 * a shared live count and each destroy takes one away.
 */
#include "bridge.hpp"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "call_log.hpp"
#include "tamsel_stand_in.hpp"

namespace tamsel_stand_in {
namespace {

struct ValueList {
  std::vector<Value> values;
};

struct Module {
  std::string name;
  void* user_data = nullptr;
  TamselDispatchCallback dispatch = nullptr;
  // A set, so adding the same method name twice keeps one entry and lists come out sorted.
  std::set<std::string> methods;
  // Set by rs_bridge_module_register_to_env; until then the module is invisible to call_method and
  // registered_modules.
  bool registered = false;
};

std::atomic<std::uint32_t>& live() {
  static std::atomic<std::uint32_t> count{0};
  return count;
}

struct Modules {
  std::mutex mutex;
  // Held through unique_ptr so the Module addresses handed out as handles stay fixed when the
  // vector grows.
  std::vector<std::unique_ptr<Module>> all;
};

Modules& modules() {
  static Modules m;
  return m;
}

TamselValueHandle new_value(Value value) {
  ++live();
  return reinterpret_cast<TamselValueHandle>(new Value(std::move(value)));
}

Value* as_value(TamselValueHandle handle) { return reinterpret_cast<Value*>(handle); }
ValueList* as_list(TamselValueListHandle handle) { return reinterpret_cast<ValueList*>(handle); }
Module* as_module(TamselModuleHandle handle) { return reinterpret_cast<Module*>(handle); }

std::string number_text(double number) {
  char buffer[32];
  // to_chars with no format gives the shortest text that reads back to the same double, e.g. 1.5
  // gives "1.5" and 100 gives "100".
  auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string(buffer, end);
}

std::string describe(TamselValueHandle handle) {
  if (!handle) return "none";
  const Value& value = *as_value(handle);
  // A double shows as "double 1.5", a string as "string " plus its text with line feeds escaped.
  if (auto* number = std::get_if<double>(&value.content)) return "double " + number_text(*number);
  return "string " + loggable(std::get<std::string>(value.content));
}

}  // namespace

std::optional<tamsel_page::NativeResult> call_method(const std::string& module_name, const std::string& method,
                                                     const std::vector<std::string>& arguments) {
  Module* module = nullptr;
  {
    std::lock_guard lock(modules().mutex);
    for (auto& m : modules().all) {
      // No break, so if several registered modules share the name and method, the last one created
      // wins.
      if (m->registered && m->name == module_name && m->methods.count(method)) module = m.get();
    }
  }
  // A missing module or undeclared method yields nullopt, unlike a call whose callback returned
  // null.
  if (!module) return std::nullopt;
  std::vector<const char*> strings;
  std::string shown;
  for (const auto& argument : arguments) {
    strings.push_back(argument.c_str());
    shown.append(" ").append(loggable(argument));
  }
  TamselValueListHandle list = tamsel_stand_in_value_list(strings.data(), static_cast<std::uint32_t>(strings.size()));
  log_call("call " + module_name + "." + method + shown);
  // Called outside the registry lock, so the callback may add methods or modules without
  // deadlocking.
  TamselValueHandle result = module->dispatch(module->user_data, method.c_str(), list);
  log_call("returned " + describe(result));
  tamsel_page::NativeResult outcome;
  if (result) {
    // Whichever of string or double the value holds is assigned into outcome; a null result leaves
    // it default-constructed.
    std::visit([&](const auto& content) { outcome = content; }, as_value(result)->content);
  }
  // Balances the live count for the value the callback returned; null is ignored.
  rs_bridge_value_destroy(result);
  return outcome;
}

std::vector<ModuleMethods> registered_modules() {
  std::vector<ModuleMethods> found;
  std::lock_guard lock(modules().mutex);
  for (auto& m : modules().all) {
    if (m->registered) found.push_back({m->name, {m->methods.begin(), m->methods.end()}});
  }
  return found;
}

}  // namespace tamsel_stand_in

using namespace tamsel_stand_in;

extern "C" {

TamselModuleHandle rs_bridge_module_create(const char* name, void* user_data, TamselDispatchCallback dispatch) {
  auto module = std::make_unique<Module>();
  module->name = name;
  module->user_data = user_data;
  module->dispatch = dispatch;
  Module* handle = module.get();
  {
    std::lock_guard lock(modules().mutex);
    modules().all.push_back(std::move(module));
  }
  log_call(std::string("rs_bridge_module_create ") + name);
  return reinterpret_cast<TamselModuleHandle>(handle);
}

void rs_bridge_module_add_method(TamselModuleHandle module, const char* name) {
  {
    std::lock_guard lock(modules().mutex);
    as_module(module)->methods.insert(name);
  }
  log_call("rs_bridge_module_add_method " + as_module(module)->name + " " + name);
}

void rs_bridge_module_register_to_env(TamselModuleHandle module) {
  {
    std::lock_guard lock(modules().mutex);
    as_module(module)->registered = true;
  }
  log_call("rs_bridge_module_register_to_env " + as_module(module)->name);
}

TamselValueHandle rs_bridge_value_list_get(TamselValueListHandle list, std::uint32_t index) {
  log_call("rs_bridge_value_list_get " + std::to_string(index));
  if (!list || index >= as_list(list)->values.size()) return nullptr;
  // Hands back a fresh copy that the caller must destroy; an index past the end, e.g. 3 in a
  // three-item list, gives nullptr.
  return new_value(as_list(list)->values[index]);
}

const char* rs_bridge_value_get_string(TamselValueHandle value) {
  log_call("rs_bridge_value_get_string");
  if (!value) return nullptr;
  auto* text = std::get_if<std::string>(&as_value(value)->content);
  // Points into the value's own string, valid until that value is destroyed; a double value gives
  // nullptr.
  return text ? text->c_str() : nullptr;
}

void rs_bridge_value_destroy(TamselValueHandle value) {
  if (!value) return;
  log_call("rs_bridge_value_destroy");
  delete as_value(value);
  --live();
}

void rs_bridge_value_list_destroy(TamselValueListHandle list) {
  if (!list) return;
  log_call("rs_bridge_value_list_destroy");
  delete as_list(list);
  --live();
}

TamselValueHandle rs_bridge_value_create_double(double number) {
  log_call("rs_bridge_value_create_double " + number_text(number));
  return new_value(Value{number});
}

TamselValueHandle tamsel_stand_in_string_value(const char* bytes) { return new_value(Value{std::string(bytes)}); }

TamselValueListHandle tamsel_stand_in_value_list(const char* const* strings, std::uint32_t count) {
  auto* list = new ValueList;
  for (std::uint32_t i = 0; i < count; ++i) list->values.push_back(Value{std::string(strings[i])});
  ++live();
  return reinterpret_cast<TamselValueListHandle>(list);
}

// Writes number only on success; false for null or for a string value.
bool tamsel_stand_in_value_double(TamselValueHandle value, double* number) {
  if (!value) return false;
  auto* held = std::get_if<double>(&as_value(value)->content);
  if (!held) return false;
  *number = *held;
  return true;
}

std::uint32_t tamsel_stand_in_live_values() { return live(); }

bool tamsel_stand_in_call(const char* module, const char* method, const char* argument) {
  // True whenever the module and method exist, whatever the callback returned.
  return call_method(module, method, {argument}).has_value();
}

}  // extern "C"
