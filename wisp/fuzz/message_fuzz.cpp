// Fuzz target of the message reader. Whatever the reader accepts must write
// back to one line that reads to the same message, and writing that again
// must give the same text; the same holds for single JSON values.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wisp/json.hpp"
#include "wisp/message.hpp"
#include "wisp/utf8.hpp"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void check_message(std::string_view text) {
  auto first = wisp::Message::from_json(text);
  if (!first.ok()) return;
  std::string written = first->to_json();
  check(written.find('\n') == std::string::npos, "a written message holds no line feed");
  check(wisp::utf8::valid(written), "a written message is UTF-8");
  auto second = wisp::Message::from_json(written);
  check(second.ok(), "a written message reads back");
  check(*second == *first, "a written message reads back to the same message");
  check(second->to_json() == written, "writing is stable");
}

void check_value(std::string_view text) {
  auto first = wisp::json::parse(text);
  if (!first.ok()) return;
  std::string written = wisp::json::write(*first);
  auto second = wisp::json::parse(written);
  check(second.ok(), "a written value reads back");
  check(*second == *first, "a written value reads back to the same value");
  check(wisp::json::write(*second) == written, "writing is stable");
}

void check_utf8(std::string_view bytes) {
  std::string repaired = wisp::utf8::lossy(bytes);
  check(wisp::utf8::valid(repaired), "lossy text is UTF-8");
  if (wisp::utf8::valid(bytes)) check(repaired == bytes, "lossy keeps valid text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check_message(text);
  check_value(text);
  check_utf8(text);
  return 0;
}
