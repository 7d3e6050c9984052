#pragma once
// The UI view that shows the card, and the record of callbacks it is made with.

#include <cstdint>
#include <string_view>

#include <windows.h>

#include "tamsel/wrapper.hpp"

namespace dockling {

// Made once and kept in place for the life of the view (its address is the
// view's context).
struct ViewClient {
  TamselViewClientRecord record;

  ViewClient();
  ViewClient(const ViewClient&) = delete;
  ViewClient& operator=(const ViewClient&) = delete;
};

// Used on the event-loop thread only; never destroyed.
class TamselView {
 public:
  static TamselView create(ViewClient& client, std::uint32_t width, std::uint32_t height);

  void attach_to(HWND window) const;
  void update_size(std::uint32_t width, std::uint32_t height, double scale_factor) const;
  void load_template(const std::uint8_t* data, std::size_t length) const;
  HWND native_handle() const;
  void on_enter_foreground() const;
  // Neither text may hold a NUL: the name is ours and JSON text escapes it.
  void send_global_event(std::string_view name, std::string_view json) const;

 private:
  explicit TamselView(TamselViewHandle handle) : handle_(handle) {}
  TamselViewHandle handle_;
};

}  // namespace dockling
