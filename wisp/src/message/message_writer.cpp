#include "fields.hpp"
#include "wisp/message.hpp"

namespace wisp {

namespace {

void write_field(std::string& out, std::int32_t n) { json::write(out, json::Value(std::int64_t{n})); }
void write_field(std::string& out, const std::string& text) { json::write_string(out, text); }
void write_field(std::string& out, const json::Value& value) { json::write(out, value); }

template <class T>
void write_variant(std::string& out, const T& record) {
  using Fields = detail::Fields<T>;
  out += "{\"";
  out += Fields::variant;
  out += "\":{";
  detail::for_each_field(record, [&](std::size_t index, const auto& field) {
    if (index > 0) out += ',';
    // Field names are plain identifiers: nothing in them needs escaping.
    out += '"';
    out += Fields::names[index];
    out += "\":";
    write_field(out, field);
  });
  out += "}}";
}

void write_message(std::string& out, const Message& message) {
  std::visit([&](const auto& record) { write_variant(out, record); }, message.variant);
}

// Room for a typical line at once, instead of growing it step by step.
constexpr std::size_t typical_line = 256;

}  // namespace

std::string Message::to_json() const {
  std::string out;
  out.reserve(typical_line);
  write_message(out, *this);
  return out;
}

std::string Message::to_line() const {
  std::string out;
  out.reserve(typical_line);
  write_message(out, *this);
  out += '\n';
  return out;
}

}  // namespace wisp
