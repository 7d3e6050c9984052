/*
 * Parses one whole JSON text: optional whitespace, exactly one value read at depth 1, optional
 * whitespace, then the end; any failure returns the first error the reader recorded.
 */
#include "reader.hpp"

namespace wisp::json {

std::string ParseError::text() const {
  return detail + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Result<Value, ParseError> parse(std::string_view text) {
  detail::Reader reader(text);
  Result<Value, ParseError> result = Value();
  reader.skip_ws();
  if (!reader.read_value(*result, 1)) return reader.take_error();
  reader.skip_ws();
  if (!reader.at_end()) {
    reader.fail(ErrorKind::TrailingCharacters, reader.pos(), "trailing characters");
    return reader.take_error();
  }
  return result;
}

}  // namespace wisp::json
