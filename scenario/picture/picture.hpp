#pragma once
// The wrapper stand-in's saved drawing (a 32-bit BMP, top-down or
// bottom-up, no compression) read into RGB rows and written as a PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picture {

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel
};

// Empty, with the reason in `why`, when the file is no such BMP.
std::optional<Picture> read_bmp(const std::string& path, std::string& why);
// False, with the reason in `why`, when the PNG cannot be written.
bool write_png(const Picture& picture, const std::string& path, std::string& why);

}  // namespace picture
