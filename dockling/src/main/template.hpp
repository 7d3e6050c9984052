#pragma once
// The card, packed in the UI framework's template format and built into the
// program.

#include <cstddef>
#include <cstdint>

namespace dockling {

extern const std::uint8_t TEMPLATE[];
extern const std::size_t TEMPLATE_LENGTH;

}  // namespace dockling
