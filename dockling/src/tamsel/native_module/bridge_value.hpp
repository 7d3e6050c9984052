#pragma once
// Owned bridge values and value lists of the UI framework.

#include <string>
#include <utility>

#include "tamsel/wrapper.hpp"

namespace dockling {

class BridgeValue {
 public:
  explicit BridgeValue(TamselValueHandle handle) : handle_(handle) {}
  BridgeValue(BridgeValue&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  BridgeValue& operator=(BridgeValue other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~BridgeValue() {
    if (handle_) rs_bridge_value_destroy(handle_);
  }

  TamselValueHandle handle() const { return handle_; }
  bool empty() const { return handle_ == nullptr; }

 private:
  TamselValueHandle handle_;
};

class BridgeValueList {
 public:
  explicit BridgeValueList(TamselValueListHandle handle) : handle_(handle) {}
  BridgeValueList(BridgeValueList&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  BridgeValueList& operator=(BridgeValueList other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~BridgeValueList() {
    if (handle_) rs_bridge_value_list_destroy(handle_);
  }

  // The element at `index`; empty when there is none.
  BridgeValue get(std::uint32_t index) const { return BridgeValue(rs_bridge_value_list_get(handle_, index)); }

 private:
  TamselValueListHandle handle_;
};

// A copy of the value's string; every maximal ill-formed UTF-8 subsequence
// becomes one U+FFFD. A value without a string gives the empty text.
std::string bridge_value_to_string(const BridgeValue& value);

}  // namespace dockling
