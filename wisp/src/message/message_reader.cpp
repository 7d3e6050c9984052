/*
 * Parses one JSON line into a Message in a single pass. The text must be an object with exactly
 * one member whose key names a variant; its value holds that variant's fields either as an object
 * keyed by name in any order or as an array in field order. The tables in fields.hpp drive both
 * forms, with one read_field overload per field type. The Reader keeps the first error, and
 * from_json returns it in place of a message.
 */
#include <string>

#include "../json/reader.hpp"
#include "fields.hpp"
#include "wisp/message.hpp"

namespace wisp {

namespace {

using json::ErrorKind;
using json::detail::Reader;

// Levels of nesting as the limit counts them: the outer object is level 1,
// the fields' object or array level 2, a payload or result container level 3.
constexpr int payload_level = 3;

bool read_field(Reader& reader, std::int32_t& out) { return reader.read_i32(out); }

bool read_field(Reader& reader, std::string& out) {
  // read_string needs the cursor on an opening quote; checking here turns any other value into a
  // wrong-type error.
  if (reader.at_end() || reader.peek() != '"') return reader.wrong_type("a string");
  return reader.read_string(out);
}

// Payload and result containers count from level 3 toward the depth limit.
bool read_field(Reader& reader, json::Value& out) { return reader.read_value(out, payload_level); }

template <class T>
bool read_nth(Reader& reader, T& record, std::size_t index) {
  // with_field visits every field but calls read_field only for the one at index, returning its
  // result.
  return detail::with_field(record, index, [&](auto& field) { return read_field(reader, field); });
}

// Members in any order; unknown ones are skipped, at any depth.
template <class T>
bool read_field_object(Reader& reader, T& record) {
  constexpr auto& names = detail::Fields<T>::names;
  // One flag per field name, used both for duplicates and for missing fields.
  std::array<bool, names.size()> seen{};
  reader.advance();
  reader.skip_ws();
  if (!reader.at_end() && reader.peek() == '}') {
    reader.advance();
  } else {
    for (;;) {
      if (reader.at_end() || reader.peek() != '"') return reader.unexpected("a string key");
      const char* key_at = reader.pos();
      std::string_view key;
      if (!reader.read_string(key)) return false;
      std::size_t index = 0;
      while (index < names.size() && names[index] != key) ++index;
      // Checked before the ':' so the error points at the repeated key; e.g. a second "port" in a
      // Request.
      if (index < names.size() && seen[index])
        return reader.fail(ErrorKind::DuplicateField, key_at, "duplicate field `" + std::string(key) + "`");
      if (!reader.expect(':', "':'")) return false;
      reader.skip_ws();
      if (index == names.size()) {
        // Unknown members are still checked as JSON, then dropped.
        if (!reader.skip_value()) return false;
      } else {
        seen[index] = true;
        if (!read_nth(reader, record, index)) return false;
      }
      reader.skip_ws();
      if (!reader.at_end() && reader.peek() == ',') {
        reader.advance();
        reader.skip_ws();
        continue;
      }
      if (!reader.at_end() && reader.peek() == '}') {
        reader.advance();
        break;
      }
      return reader.unexpected("',' or '}'");
    }
  }
  // Only the first missing field in table order is reported, at the position after '}'; e.g.
  // {"RegisterPort":{}} gives missing field `name`.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!seen[i]) return reader.fail(ErrorKind::MissingField, reader.pos(), "missing field `" + std::string(names[i]) + "`");
  return true;
}

// Exactly one element per field, in field order.
template <class T>
bool read_field_array(Reader& reader, T& record) {
  constexpr std::size_t count = detail::Fields<T>::names.size();
  reader.advance();
  // E.g. a Request written with three elements meets ']' at i = 3: invalid length 3, expected 4
  // elements.
  for (std::size_t i = 0; i < count; ++i) {
    reader.skip_ws();
    if (!reader.at_end() && reader.peek() == ']')
      return reader.fail(ErrorKind::InvalidLength, reader.pos(),
                         "invalid length " + std::to_string(i) + ", expected " + std::to_string(count) + " elements");
    if (i > 0) {
      if (!reader.expect(',', "',' or ']'")) return false;
      reader.skip_ws();
      // "[a,]" is a syntax error, told apart from a short array.
      if (!reader.at_end() && reader.peek() == ']') return reader.fail(ErrorKind::Syntax, reader.pos(), "trailing comma");
    }
    if (!read_nth(reader, record, i)) return false;
  }
  reader.skip_ws();
  // A comma after the last field is a trailing comma when ']' follows, else extra elements.
  if (!reader.at_end() && reader.peek() == ',') {
    reader.advance();
    reader.skip_ws();
    if (!reader.at_end() && reader.peek() == ']') return reader.fail(ErrorKind::Syntax, reader.pos(), "trailing comma");
    return reader.fail(ErrorKind::TrailingCharacters, reader.pos(), "more elements than fields");
  }
  return reader.expect(']', "']'");
}

template <class T>
bool read_variant(Reader& reader, Message& message) {
  // The variant is switched before its fields are read; on failure from_json returns only the
  // error, so the partial record is never seen.
  T& record = message.variant.emplace<T>();
  if (!reader.expect(':', "':'")) return false;
  reader.skip_ws();
  if (reader.at_end()) return reader.unexpected("the fields");
  if (reader.peek() == '{') return read_field_object(reader, record);
  if (reader.peek() == '[') return read_field_array(reader, record);
  return reader.wrong_type("the fields as an object or an array");
}

bool read_message(Reader& reader, Message& message) {
  reader.skip_ws();
  if (reader.at_end()) return reader.unexpected("a message");
  if (reader.peek() != '{') {
    // Another kind of JSON value is NotAMessage; anything that cannot start a value is a syntax
    // error.
    if (!json::detail::starts_value(reader.peek())) return reader.unexpected("a message");
    return reader.fail(ErrorKind::NotAMessage, reader.pos(), "expected an object with one member");
  }
  reader.advance();
  reader.skip_ws();
  if (!reader.at_end() && reader.peek() == '}')
    return reader.fail(ErrorKind::NotAMessage, reader.pos(), "expected an object with one member");
  if (reader.at_end() || reader.peek() != '"') return reader.unexpected("a string key");
  const char* name_at = reader.pos();
  std::string_view name;
  // The view stays valid until the next read_string, and name is used only for comparison and the
  // error message before any other string is read.
  if (!reader.read_string(name)) return false;
  bool read;
  if (name == detail::Fields<RegisterPort>::variant) {
    read = read_variant<RegisterPort>(reader, message);
  } else if (name == detail::Fields<Request>::variant) {
    read = read_variant<Request>(reader, message);
  } else if (name == detail::Fields<Response>::variant) {
    read = read_variant<Response>(reader, message);
  } else if (name == detail::Fields<ResponseError>::variant) {
    read = read_variant<ResponseError>(reader, message);
  } else {
    return reader.fail(ErrorKind::UnknownVariant, name_at, "unknown variant `" + std::string(name) + "`");
  }
  if (!read) return false;
  reader.skip_ws();
  // A second member is NotAMessage rather than a syntax error.
  if (!reader.at_end() && reader.peek() == ',')
    return reader.fail(ErrorKind::NotAMessage, reader.pos(), "expected an object with one member");
  if (!reader.expect('}', "'}'")) return false;
  reader.skip_ws();
  // Only whitespace may follow the message object.
  if (!reader.at_end()) return reader.fail(ErrorKind::TrailingCharacters, reader.pos(), "trailing characters");
  return true;
}

}  // namespace

Result<Message, json::ParseError> Message::from_json(std::string_view text) {
  Reader reader(text);
  Result<Message, json::ParseError> result = Message();
  if (!read_message(reader, *result)) return reader.take_error();
  return result;
}

}  // namespace wisp
