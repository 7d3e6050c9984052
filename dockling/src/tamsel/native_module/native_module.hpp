#pragma once
// A native module of the UI bridge: named methods that the UI calls.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "tamsel/native_module/bridge_value.hpp"
#include "tamsel/wrapper.hpp"

namespace dockling {

// Takes the call's argument list over; returns a value that the library owns
// from then on (0 for none).
using NativeMethod = std::function<TamselValueHandle(BridgeValueList arguments)>;

// Lives on the heap at a fixed address, which the library hands back to
// dispatch_method. Methods are added before the module is registered and
// never afterwards, so calls from any thread only read the map.
class NativeModule {
 public:
  static std::unique_ptr<NativeModule> create(std::string name);

  NativeModule(const NativeModule&) = delete;
  NativeModule& operator=(const NativeModule&) = delete;

  // Replaces a method of the same name.
  void add_method(const std::string& name, NativeMethod method);
  TamselModuleHandle handle() const { return handle_; }
  const std::string& name() const { return name_; }

 private:
  explicit NativeModule(std::string name) : name_(std::move(name)) {}
  friend TamselValueHandle dispatch_method(void* user_data, const char* method, TamselValueListHandle arguments);

  std::unordered_map<std::string, NativeMethod> methods_;
  std::string name_;
  TamselModuleHandle handle_ = nullptr;
};

// The library's callback for every UI call of a method of a module.
TamselValueHandle dispatch_method(void* user_data, const char* method, TamselValueListHandle arguments);

}  // namespace dockling
