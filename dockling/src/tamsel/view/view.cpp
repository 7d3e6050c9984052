/*
 * Forwards TamselView's calls to the wrapper library's view functions. ViewClient's record points
 * back at the client itself and answers each of the four notifications with a no-op.
 */
#include "tamsel/view/view.hpp"

#include <string>

namespace dockling {
namespace {

// The widget needs none of the view's notifications.
void ignore_notification(void*) {}

}  // namespace

// The record's context is the client's own address, which is why the client can be neither copied
// nor moved.
ViewClient::ViewClient()
    : record{this, ignore_notification, ignore_notification, ignore_notification, ignore_notification} {}

TamselView TamselView::create(ViewClient& client, std::uint32_t width, std::uint32_t height) {
  return TamselView(rs_tamsel_view_create(&client.record, width, height));
}

void TamselView::attach_to(HWND window) const { rs_tamsel_view_attach_to(handle_, window); }

void TamselView::update_size(std::uint32_t width, std::uint32_t height, double scale_factor) const {
  rs_tamsel_view_update_size(handle_, width, height, scale_factor);
}

void TamselView::load_template(const std::uint8_t* data, std::size_t length) const {
  rs_tamsel_view_load_template_from_data(handle_, data, length);
}

HWND TamselView::native_handle() const { return rs_tamsel_view_get_native_handle(handle_); }

void TamselView::on_enter_foreground() const { rs_tamsel_view_on_enter_foreground(handle_); }

void TamselView::send_global_event(std::string_view name, std::string_view json) const {
  // The copies supply the NUL terminators that the C function needs and that a string_view does
  // not guarantee.
  std::string name_copy(name);
  std::string json_copy(json);
  rs_tamsel_view_send_global_event(handle_, name_copy.c_str(), json_copy.c_str());
}

}  // namespace dockling
