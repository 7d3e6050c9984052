#pragma once
// A file whose bytes are built into the program (see embed_files.cmake).

#include <cstdint>
#include <span>
#include <string_view>

namespace tamsel_page {

struct EmbeddedFile {
  std::string_view name;
  std::span<const std::uint8_t> bytes;
};

}  // namespace tamsel_page
