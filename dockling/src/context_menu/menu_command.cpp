/*
 * Maps a context menu command id to a fixed JSON request and sends it to the host's port from a
 * coroutine.
 */
#include "context_menu/menu_command.hpp"

#include "wisp/std_stream.hpp"

namespace dockling {

namespace {

struct MenuCommand {
  int id;
  const char* payload;
};

constexpr MenuCommand menu_commands[] = {
    {2, R"({"action":"update_show_mode","showMode":"both"})"},
    {3, R"({"action":"update_show_mode","showMode":"lyrics"})"},
    {4, R"({"action":"update_show_mode","showMode":"control"})"},
    {5, R"({"action":"hide_widget"})"},
};

}  // namespace

std::optional<wisp::json::Value> menu_payload(int command) {
  for (const auto& c : menu_commands) {
    // The text is parsed again on each call, so each caller gets its own value to move into the
    // request.
    if (c.id == command) return std::move(wisp::json::parse(c.payload).value());
  }
  return std::nullopt;
}

asio::awaitable<void> on_menu_command(std::optional<wisp::PortHandle> target, int command) {
  // Printed for every choice, before the target and the id are checked.
  wisp::write_stdout("callback\n");
  if (!target) co_return;
  auto payload = menu_payload(command);
  if (!payload) co_return;
  // The answer, whatever it is, changes nothing here.
  auto answer = co_await target->request(std::move(*payload));
  static_cast<void>(answer);
}

}  // namespace dockling
