/*
 * Creates a module whose library handle carries the module's own address. Methods are stored in
 * the map before their names are announced to the library. Each library call comes back through
 * dispatch_method, which finds the matching function by name.
 */
#include "tamsel/native_module/native_module.hpp"

namespace dockling {

std::unique_ptr<NativeModule> NativeModule::create(std::string name) {
  std::unique_ptr<NativeModule> module(new NativeModule(std::move(name)));
  std::string c_name = module->name_;
  module->handle_ = rs_bridge_module_create(c_name.c_str(), module.get(), dispatch_method);
  return module;
}

void NativeModule::add_method(const std::string& name, NativeMethod method) {
  methods_.insert_or_assign(name, std::move(method));
  std::string c_name = name;
  rs_bridge_module_add_method(handle_, c_name.c_str());
}

TamselValueHandle dispatch_method(void* user_data, const char* method, TamselValueListHandle arguments) {
  auto* module = static_cast<NativeModule*>(user_data);
  // A missing module or method name returns 0, which the library reads as no value.
  if (!module || !method) return nullptr;
  auto found = module->methods_.find(method);
  if (found == module->methods_.end()) return nullptr;
  // Wrapped at once, so the argument list is destroyed when the call ends.
  return found->second(BridgeValueList(arguments));
}

}  // namespace dockling
