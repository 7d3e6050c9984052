/*
 * Turns a JSON payload from the host application into one of two requests and acts on it.
 * read_host_request checks every member it needs before anything changes. handle_host_request then
 * either stores the three settings and posts ApplySettings, or posts the whole payload to the card
 * as the global event "host_message". Both paths answer through posted, which gives null on
 * success and an error when the post fails. host_request_handler binds the proxy so the bus can
 * start one coroutine per payload.
 */
#include "main/host_request.hpp"

#include <string>
#include <variant>

#include "main/settings.hpp"

namespace dockling {
namespace {

namespace json = wisp::json;

// The checked settings, copied out of the payload so they can be stored after every check has
// passed.
struct UpdateSettings {
  bool enabled;
  std::string show_mode;
  std::string theme;
};
// Carries nothing, because the handler still holds the original payload and forwards that.
struct ForwardToCard {};
using HostRequest = std::variant<UpdateSettings, ForwardToCard>;

// Gives null both for a payload that is not an object and for a missing name, so callers treat the
// two cases alike.
const json::Value* member(const json::Value& payload, const std::string& name) {
  auto* object = std::get_if<json::Object>(&payload.v);
  if (!object) return nullptr;
  auto found = object->find(name);
  return found == object->end() ? nullptr : &found->second;
}

// A member that is present but not a string gives the same error as a missing one; for "theme" the
// message reads "theme" must be a string, with the name in quotes.
wisp::Result<std::string> text_member(const json::Value& payload, const std::string& name) {
  const json::Value* value = member(payload, name);
  auto* text = value ? std::get_if<std::string>(&value->v) : nullptr;
  if (!text) return wisp::Error("\"" + name + "\" must be a string");
  return *text;
}

// Everything a request needs is read before anything is stored, so that a
// malformed request changes nothing.
wisp::Result<HostRequest> read_host_request(const json::Value& payload) {
  auto action = text_member(payload, "action");
  if (!action) return std::move(action).error();
  // Any other action is forwarded without reading further members, so those members need no
  // particular shape.
  if (*action != "update_settings") return HostRequest(ForwardToCard{});
  const json::Value* enabled = member(payload, "enabled");
  auto* flag = enabled ? std::get_if<bool>(&enabled->v) : nullptr;
  if (!flag) return wisp::Error("\"enabled\" must be true or false");
  auto show_mode = text_member(payload, "showMode");
  if (!show_mode) return std::move(show_mode).error();
  auto theme = text_member(payload, "theme");
  if (!theme) return std::move(theme).error();
  return HostRequest(UpdateSettings{*flag, std::move(*show_mode), std::move(*theme)});
}

wisp::HandlerOutcome posted(const EventProxy& proxy, UserEvent event) {
  auto sent = proxy.send_event(std::move(event));
  // The send error's text is copied into a new error, which becomes the answer to the bus.
  if (!sent) return wisp::Result<json::Value>(wisp::Error(std::string(sent.error().text)));
  return wisp::Result<json::Value>(json::Value(nullptr));
}

}  // namespace

asio::awaitable<wisp::HandlerOutcome> handle_host_request(EventProxy proxy, json::Value payload) {
  auto request = read_host_request(payload);
  // A malformed payload returns here, before any setting is touched.
  if (!request) co_return wisp::Result<json::Value>(std::move(request).error());
  if (auto* settings = std::get_if<UpdateSettings>(&*request)) {
    // Each awaited operation is named first: GCC 12 mishandles temporaries
    // inside a co_await.
    ENABLED().store(settings->enabled);
    {
      // The guard lives only inside this block, so THEME's lock is never taken while SHOW_MODE's
      // is held.
      auto writing = SHOW_MODE().write();
      auto show_mode = co_await std::move(writing);
      *show_mode = std::move(settings->show_mode);
    }
    {
      auto writing = THEME().write();
      auto theme = co_await std::move(writing);
      *theme = std::move(settings->theme);
    }
    // Posted only after all three stores, so the loop finds the new values when it applies them.
    co_return posted(proxy, ApplySettings{});
  }
  // The payload is sent as the text of a one-element JSON array.
  co_return posted(proxy, TamselGlobalEvent{"host_message", json::write(json::Array{std::move(payload)})});
}

wisp::RequestHandler host_request_handler(EventProxy proxy) {
  // The lambda keeps its own copy of the proxy and passes it to each call, and every payload is
  // moved into its coroutine.
  return [proxy](json::Value payload) { return handle_host_request(proxy, std::move(payload)); };
}

}  // namespace dockling
